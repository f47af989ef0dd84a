#pragma once
// The program's own icon: four electrodes planted in the ground with a current line between the
// outer two, drawn at the usual icon sizes.

#include <QIcon>

namespace appicon {

// The icon at 16, 24, 32, 48, 64 and 128 pixels.
QIcon ApplicationIcon();

}  // namespace appicon
