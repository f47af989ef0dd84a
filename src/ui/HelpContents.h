#pragma once
// The contents list of the help pages, read from the help project's contents file (.hhc).
//
// The file is HTML: nested <UL> lists whose <LI> items each carry an
// <OBJECT type="text/sitemap"> with <param name="Name" value="..."> and, for a page,
// <param name="Local" value="page.html#anchor">. Parse gives the entries in file order with
// their nesting depth; an entry without "Local" is a heading. Anything it does not understand is
// passed over, so a damaged file gives a shorter list, never an error.
//
// Example:
//   <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Welcome">
//           <param name="Local" value="index.html"></OBJECT>
//       <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Step 1">
//               <param name="Local" value="step1.html"></OBJECT></UL></UL>
//   -> {"Welcome", "index.html", 0}, {"Step 1", "step1.html", 1}

#include <QString>

#include <vector>

class THelpContents {
  public:
    struct Entry {
        QString title;
        QString local;  // page file name relative to the contents file, with an optional #anchor
        int depth = 0;  // 0 for the outermost list
    };

    static std::vector<Entry> Parse(const QString& hhcText);
};
