/*
 * Reads serial port settings from a section of an INI file and applies them to a QSerialPort. load
 * gets the section as a map with upper-case keys and replaces a default only where a value is
 * recognised, so a missing file, section or key still gives usable settings. applyTo sets the
 * device name and then the line settings; applyLineSettings can also be called alone, on a port
 * that is already open. systemPortName translates Windows-style port names into device paths.
 */
#include "platform/serial/SerialSettings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace serial {

namespace {

// The keys of one section of an INI file, upper-cased. Comments start with
// ';' or '#'; the last of repeated keys wins.
QHash<QString, QString> readSection(const QString& iniFile, const QString& section) {
    QHash<QString, QString> keys;
    QFile file(iniFile);
    // An unreadable file gives an empty map, the same as a missing section.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QString wanted = section.trimmed().toUpper();
    bool inside = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Every header line switches this on or off, so keys from several sections of the same
            // name are merged.
            inside = line.mid(1, line.size() - 2).trimmed().toUpper() == wanted;
            continue;
        }
        // Splits at the first '=' only, so a value may contain more of them. Lines without one, or
        // with nothing before it, are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inside && equals > 0)
            keys.insert(line.left(equals).trimmed().toUpper(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// Compares without regard to case; an absent or unknown value gives the fallback, for which load
// passes the current default.
template <class T>
T pick(const QString& value, std::initializer_list<std::pair<const char*, T>> map, T fallback) {
    for (const auto& [text, setting] : map)
        if (value.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return setting;
    return fallback;
}

bool isStandardRate(const QString& value) {
    static const QStringList rates{"110",   "300",   "600",    "1200",   "2400",
                                   "4800",  "9600",  "14400",  "19200",  "38400",
                                   "56000", "57600", "115200", "128000", "256000"};
    // Compares the text itself, not its number: "9600" is found, "09600" is not.
    return rates.contains(value);
}

} // namespace

SerialSettings SerialSettings::load(const QString& iniFile, const QString& section) {
    const QHash<QString, QString> keys = readSection(iniFile, section);
    SerialSettings s;
    if (const QString port = keys.value(QStringLiteral("PORT")); !port.isEmpty())
        s.port = port;

    const QString rate = keys.value(QStringLiteral("BAUDRATE"));
    // Other rates need both keys: BAUDRATE=Custom with CUSTOMBAUDRATE=250000 gives 250000. A
    // BAUDRATE that is neither listed nor "Custom" leaves the default.
    if (isStandardRate(rate)) {
        s.baudRate = rate.toInt();
    } else if (rate.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int custom = keys.value(QStringLiteral("CUSTOMBAUDRATE")).toInt(&ok);
        // A custom rate that is missing, not a number, zero or negative becomes 9600.
        s.baudRate = ok && custom > 0 ? custom : 9600;
    }

    using P = QSerialPort;
    s.stopBits = pick<P::StopBits>(
        keys.value(QStringLiteral("STOPBITS")),
        {{"1", P::OneStop}, {"1.5", P::OneAndHalfStop}, {"2", P::TwoStop}}, s.stopBits);
    s.dataBits = pick<P::DataBits>(
        keys.value(QStringLiteral("DATABITS")),
        {{"5", P::Data5}, {"6", P::Data6}, {"7", P::Data7}, {"8", P::Data8}}, s.dataBits);
    s.parity = pick<P::Parity>(keys.value(QStringLiteral("PARITY")),
                               {{"None", P::NoParity},
                                {"Odd", P::OddParity},
                                {"Even", P::EvenParity},
                                {"Mark", P::MarkParity},
                                {"Space", P::SpaceParity}},
                               s.parity);
    // "Custom" flow control names settings this format does not carry: the
    // port then runs without flow control.
    s.flowControl = pick<P::FlowControl>(keys.value(QStringLiteral("FLOWCONTROL")),
                                         {{"Hardware", P::HardwareControl},
                                          {"Software", P::SoftwareControl},
                                          {"None", P::NoFlowControl},
                                          {"Custom", P::NoFlowControl}},
                                         s.flowControl);
    return s;
}

void SerialSettings::applyTo(QSerialPort& port) const {
    port.setPortName(systemPortName(this->port));
    applyLineSettings(port);
}

void SerialSettings::applyLineSettings(QSerialPort& port) const {
    // On a closed port QSerialPort keeps these values and applies them when it is opened; on an
    // open one they take effect at once.
    port.setBaudRate(baudRate);
    port.setDataBits(dataBits);
    port.setParity(parity);
    port.setStopBits(stopBits);
    port.setFlowControl(flowControl);
    // Hardware flow keeps DTR off; a pseudo-terminal refuses the modem
    // lines, which is no reason to give up the port.
    if (port.isOpen() && flowControl == QSerialPort::HardwareControl)
        port.setDataTerminalReady(false);
    // Drops the error a refused setting may have left, so that a later look at error() tells only
    // of what happened afterwards.
    port.clearError();
}

// COM ports count from 1 and ttyS devices from 0, so "COM3" becomes "/dev/ttyS2". A path such as
// "/dev/pts/4" stays as it is, and any other name gets the folder in front: "ttyUSB0" becomes
// "/dev/ttyUSB0". "COM0" and "COM01" do not match the pattern and are treated as plain device
// names.
QString systemPortName(const QString& name) {
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = name.trimmed();
    if (const QRegularExpressionMatch m = com.match(trimmed); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (trimmed.startsWith(QLatin1Char('/')))
        return trimmed;
    return QStringLiteral("/dev/") + trimmed;
}

} // namespace serial
