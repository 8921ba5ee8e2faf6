// Where the Help menu finds the help page.
#pragma once

#include <QString>
#include <QStringList>

namespace kiven3::ui {

// The address Help opens. A configured address (a build setting) wins;
// otherwise the first of the candidate files that exists, as a file://
// address, percent-encoded so it reaches the launcher as one word; when none
// exists, the last candidate's address all the same.
QString HelpPageAddress(const QString& configured, const QStringList& candidates);

// The candidates for a program in program_dir: share/kiven3/help.htm beside
// the program's folder (an installed tree, and the build tree, where the page
// is copied to build/share), inside it (a program folder holding everything),
// then the installed file named at build time.
QStringList HelpPageCandidates(const QString& program_dir, const QString& installed_file);

// The address for this program, from the build settings.
QString HelpPageAddress();

}  // namespace kiven3::ui
