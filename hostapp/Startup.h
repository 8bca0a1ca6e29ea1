#pragma once

// What the demo host and the station program settle before their Qt
// application exists: the workstation's locale, the display, and the
// platform's harmless start-up warnings.

#include <QString>

namespace startup {

// The locale a plant PC runs in, unless --locale or CQ_LOCALE names another.
inline constexpr char DefaultLocale[] = "pt_BR.UTF-8";

// The locale asked for on the command line (--locale NAME or --locale=NAME),
// else by CQ_LOCALE, else DefaultLocale.
QString requestedLocale(int argc, char** argv);

// Call before the QApplication is made:
// - the locale: the process runs in it (LC_ALL) when the system has it;
// - without a display, the offscreen platform on a plant PC's screen
//   (1366 x 768), so that --help and --screenshot work anywhere;
// - a private runtime folder when XDG_RUNTIME_DIR is not set;
// - the platform's warnings that tell a user nothing are dropped.
// Returns the locale's name.
QString prepare(int argc, char** argv);

// Call once the QApplication exists: the module's numbers follow the locale
// even when the system lacks it.
void applyLocale(const QString& locale);

} // namespace startup
