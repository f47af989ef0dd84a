#pragma once
// Reads a whole sequence text file, its electrodes and its quadripole list, into a survey session
// for the verbs that look at a sequence as it stands (positions, plot), and settles the
// measurement type.
//
// Example:
//   TSurveySession session;
//   const TFileStatus read = TSequenceLoader::Load("line48.txt", std::nullopt, session);
//   // read.ok: session.Sequence() holds the file's electrodes and its 255 quadripoles in file
//   // order, session.Borehole() false (every Z is 0).

#include <optional>
#include <string>

#include "io/FileStatus.h"
#include "session/SurveySession.h"

class TSequenceLoader {
  public:
    // borehole: the measurement type when the caller knows it; std::nullopt derives it from the
    // electrodes (some Z other than 0 while every Y is 0). The layout is placed on its node grid
    // for that type with the session's position tolerance (TSurveySession::Open). Fails, with the file named, when the file cannot be read, has no electrode section, a
    // quadripole line is not five whole numbers, or a quadripole names an electrode that the
    // electrode section does not list ("Quadripole file error", the line and the electrode).
    static TFileStatus Load(const std::string& fileName, std::optional<bool> borehole,
                            TSurveySession& session);
};
