#pragma once

#include <QSerialPort>
#include <QString>

namespace serial {

// A port's settings as a station keeps them in an INI file, in the section
// named after the port object, with the keys Port, BaudRate (a standard
// rate or "Custom" with CustomBaudRate), StopBits, DataBits, Parity and
// FlowControl. Keys, sections and values ignore letter case; a missing file,
// key or unknown value keeps the default (COM1, 9600, 1, 8, None, Hardware).
struct SerialSettings {
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 9600;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::HardwareControl; // DTR off

    static SerialSettings load(const QString& iniFile, const QString& section);

    // Gives the port its name and line settings. Lines a device cannot
    // drive (a pseudo-terminal has no modem lines) are left as they are.
    void applyTo(QSerialPort& port) const;
    // The line settings of an open port, with the same leniency.
    void applyLineSettings(QSerialPort& port) const;
};

// The device of a port name: "COMn" (any letter case) is this system's n-th
// serial port, /dev/ttyS(n-1); any other name is used as given, a bare name
// under /dev (ttyUSB0 is /dev/ttyUSB0).
QString systemPortName(const QString& name);

} // namespace serial
