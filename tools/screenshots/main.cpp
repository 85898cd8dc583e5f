// quillet-screenshots: `quillet-screenshots <folder>` saves pictures of the panel (on the demo
// desktop) into the folder, in the appearance the panel would take (QUILLET_APPEARANCE=dark: the
// dark pictures, named "…-dark.png"); `quillet-screenshots --screen <file>` saves the whole screen.
#include <cstdio>

#include <QApplication>
#include <QDir>

#include "panel/shell/desktop/desktop_appearance.h"
#include "panel_shots.h"
#include "screen_grab.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1StringView("--screen"))
        return quillet::screenshots::grab_screen(args[1]) ? 0 : 1;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quillet-screenshots <folder> | --screen <file.png>\n");
        return 2;
    }
    const QDir out(args[0]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(args[0]));
        return 1;
    }
    quillet::panel::use_desktop_appearance();
    return quillet::screenshots::take_panel_shots(out) == 0 ? 0 : 1;
}
