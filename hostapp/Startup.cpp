/*
 * Settles what Qt reads from the environment while its application object is being built, so
 * prepare has to run before that object exists and applyLocale after it. prepare installs the
 * message filter, resolves the locale name, finds or makes a runtime folder and, for offscreen
 * runs, writes a screen description into that folder. Its results travel on as environment
 * variables, while the message handler it replaced stays in a file-level pointer for filterNoise
 * to forward to.
 */
#include "hostapp/Startup.h"

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace startup {

namespace {

QtMessageHandler previousHandler = nullptr;

// Warnings of the platform plugins that a user can do nothing about.
bool isPlatformNoise(const QString& message) {
    return message.contains(QLatin1String("propagateSizeHints")) ||
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"));
}

void filterNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Both tests must hold, so a critical message with the same words still reaches the previous
    // handler.
    if (type == QtWarningMsg && isPlatformNoise(message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

std::string runtimeFolder() {
    const std::string folder = "/tmp/cq-runtime-" + std::to_string(getuid());
    // The result is ignored because the folder may remain from an earlier run; the lstat check
    // below decides. lstat does not follow links, so a link under this name is refused, as is
    // another user's folder, and the caller gets an empty string.
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    chmod(folder.c_str(), 0700);
    return folder;
}

// The offscreen platform's screen is 800 x 800 unless told otherwise.
void offscreenPlantScreen(const std::string& folder) {
    if (folder.empty())
        return;
    const std::string config = folder + "/offscreen-1366x768.json";
    if (FILE* f = std::fopen(config.c_str(), "w")) {
        std::fputs(R"({"windowFrameMargins":false,)"
                   R"("screens":[{"name":"plant","x":0,"y":0,"width":1366,"height":768,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})",
                   f);
        std::fclose(f);
        // Set only once the file could be opened, so Qt is not pointed at a configuration that
        // does not exist.
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    }
}

} // namespace

QString requestedLocale(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A trailing --locale without a value falls through to CQ_LOCALE and then the default.
        if (arg == QLatin1String("--locale") && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith(QLatin1String("--locale=")))
            return arg.mid(9);
    }
    const QString fromEnvironment = qEnvironmentVariable("CQ_LOCALE");
    return fromEnvironment.isEmpty() ? QString::fromLatin1(DefaultLocale) : fromEnvironment;
}

QString prepare(int argc, char** argv) {
    previousHandler = qInstallMessageHandler(filterNoise);

    const QString locale = requestedLocale(argc, argv);
    // Only a locale the system has; Qt would otherwise complain and fall
    // back to C.UTF-8 (applyLocale still sets the numbers).
    const QByteArray name = locale.toLocal8Bit();
    // setlocale serves as a probe: it returns null for a locale the system lacks. The process then
    // goes back to "C", and QApplication picks up LC_ALL from the environment when it is built.
    if (std::setlocale(LC_ALL, name.constData())) {
        qputenv("LC_ALL", name);
        std::setlocale(LC_ALL, "C");
    }

    std::string folder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        folder = runtimeFolder();
        if (!folder.empty())
            qputenv("XDG_RUNTIME_DIR", folder.c_str());
    } else {
        folder = qgetenv("XDG_RUNTIME_DIR").toStdString();
    }

    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the bare name "offscreen" matches, so a platform string that brings its own configfile
    // is left alone.
    if ((platform.isEmpty() && !display) || platform == "offscreen")
        offscreenPlantScreen(folder);
    return locale;
}

void applyLocale(const QString& locale) {
    // Cuts the encoding off the name: "pt_BR.UTF-8" gives "pt_BR".
    QLocale::setDefault(QLocale(locale.section(QLatin1Char('.'), 0, 0)));
}

} // namespace startup
