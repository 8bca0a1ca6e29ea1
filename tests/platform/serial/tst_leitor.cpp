// The reader's packet rule and the port settings of PORT.INI, and a packet
// through a real pseudo-terminal pair.

#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialSettings.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using serial::PacketSplitter;
using serial::SerialSettings;

// Qt Test runs the private slots one by one; splitsPackets and portNames run once per row of the
// slot that has their name plus _data.
class TestLeitor : public QObject {
    Q_OBJECT

    static QStringList pacotes(PacketSplitter& s, const QList<QByteArray>& pedacos) {
        // The functor is connected without a receiver object, so it runs directly inside feed().
        // When the loop ends, the list holds what the pieces produced, in order.
        QStringList recebidos;
        QObject::connect(&s, &PacketSplitter::packet, [&](const QString& p) { recebidos << p; });
        for (const QByteArray& p : pedacos)
            s.feed(p);
        return recebidos;
    }

private slots:
    void splitsPackets_data() {
        QTest::addColumn<QList<QByteArray>>("pedacos");
        QTest::addColumn<QStringList>("esperado");
        // The number of characters that must still wait in the splitter after the last piece.
        QTest::addColumn<int>("pendente");
        QTest::newRow("one packet, blanks kept")
            << QList<QByteArray>{"  100001 \r\n"} << QStringList{"  100001 "} << 0;
        QTest::newRow("two in one read, the rest waits")
            << QList<QByteArray>{"100001\r\n100002\r\n1000"} << QStringList{"100001", "100002"}
            << 4;
        // The CR ends one read and the LF starts the next, so the splitter has to carry a half
        // marker across feed() calls.
        QTest::newRow("marker split over reads")
            << QList<QByteArray>{"1000", "01\r", "\n"} << QStringList{"100001"} << 0;
        // The CR here is followed by 0 instead of LF, and the LF has no CR before it, so both stay
        // in the packet's text.
        QTest::newRow("a lone LF or CR is text")
            << QList<QByteArray>{"10\n00\r01\r\n"} << QStringList{"10\n00\r01"} << 0;
        QTest::newRow("an empty packet") << QList<QByteArray>{"\r\n"} << QStringList{""} << 0;
        // After the second read 1025 characters have come without a whole marker, yet nothing may
        // be dropped: the last one is a CR that the next LF completes.
        QTest::newRow("1024 characters are a packet")
            << QList<QByteArray>{QByteArray(1024, 'A'), "\r", "\n"}
            << QStringList{QString(1024, 'A')} << 0;
        // 1000 + 25 passes the limit of 1024 by one with no marker begun, so the text goes; 100001
        // must then arrive without leftover A's before it.
        QTest::newRow("1025 without a marker are dropped, the next read counts")
            << QList<QByteArray>{QByteArray(1000, 'A'), QByteArray(25, 'A'), "100001\r\n"}
            << QStringList{"100001"} << 0;
        // The overlong text is dropped, but the marker behind it in the same read still ends a
        // packet, which is therefore empty.
        QTest::newRow("one read past the limit")
            << QList<QByteArray>{QByteArray(1025, 'A') + "\r\n"} << QStringList{""} << 0;
        // The bytes C7 and E3 become one character each; decoding them as UTF-8 would not give
        // this text.
        QTest::newRow("Latin-1 characters count one each")
            << QList<QByteArray>{"\xC7\xE3o\r\n"} << QStringList{QString::fromUtf8("Ção")} << 0;
    }

    void splitsPackets() {
        QFETCH(QList<QByteArray>, pedacos);
        QFETCH(QStringList, esperado);
        QFETCH(int, pendente);
        PacketSplitter s;
        QCOMPARE(pacotes(s, pedacos), esperado);
        // Checked after the packets, because a wrongly kept rest would show up only in front of a
        // later packet.
        QCOMPARE(s.pendingSize(), pendente);
    }

    void nullBytesWhileSuspended() {
        PacketSplitter s;
        // The literal is split after \0 because an octal escape takes up to three digits: \0
        // directly before 0001 would read as \000 and 01. The length 9 is given because a
        // QByteArray built from a plain C string stops at the null; without the marker, 7
        // characters remain.
        QCOMPARE(pacotes(s, {QByteArray("10\0"
                                        "0001\r\n",
                                        9)}),
                 QStringList{QString::fromLatin1("10\0"
                                                 "0001",
                                                 7)});
        PacketSplitter suspenso;
        suspenso.setDiscardNull(true);
        QCOMPARE(pacotes(suspenso, {QByteArray("10\0"
                                               "0001\r\n",
                                               9)}),
                 QStringList{"100001"});
    }

    // Emptying the splitter from a packet's receiver drops what came with it.
    void clearedWhileDelivering() {
        PacketSplitter s;
        QStringList recebidos;
        connect(&s, &PacketSplitter::packet, [&](const QString& p) {
            recebidos << p;
            s.clear();
        });
        // One read brings two packets and a rest. The receiver clears during the first delivery,
        // so neither 100002 nor the waiting 1000 may survive.
        s.feed("100001\r\n100002\r\n1000");
        QCOMPARE(recebidos, QStringList{"100001"});
        QCOMPARE(s.pendingSize(), 0);
        // The splitter stays usable after the clear; a kept rest would turn this packet into
        // 1000100003.
        s.feed("100003\r\n");
        QCOMPARE(recebidos, (QStringList{"100001", "100003"}));
    }

    void portNames_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("dispositivo");
        // COM ports count from 1 and ttyS devices from 0, hence COM1 to ttyS0 and com12 to ttyS11,
        // in either letter case. COM0 would give -1, so it is handled like a bare name and gets
        // the /dev/ prefix.
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("com12") << "com12"
                               << "/dev/ttyS11";
        QTest::newRow("USB adapter") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
        QTest::newRow("bare name") << "ttyACM0"
                                   << "/dev/ttyACM0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/7"
                                         << "/dev/pts/7";
        QTest::newRow("COM0 is no COM port") << "COM0"
                                             << "/dev/COM0";
    }

    void portNames() {
        QFETCH(QString, nome);
        QFETCH(QString, dispositivo);
        QCOMPARE(serial::systemPortName(nome), dispositivo);
    }

    void settingsFromTheIniFile() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("PORT.INI");

        // No file: the defaults.
        SerialSettings s = SerialSettings::load(ini, "ComPort2");
        QCOMPARE(s.port, QString("COM1"));
        QCOMPARE(s.baudRate, 9600);
        QCOMPARE(s.stopBits, QSerialPort::OneStop);
        QCOMPARE(s.dataBits, QSerialPort::Data8);
        QCOMPARE(s.parity, QSerialPort::NoParity);
        QCOMPARE(s.flowControl, QSerialPort::HardwareControl);

        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The section and the port key differ in case from the name asked for and must still
        // match. COM9 belongs to the other section and must not leak in, and the line starting
        // with a semicolon is skipped.
        f.write("[ComPort1]\r\nPort=COM9\r\n"
                "[comport2]\r\n; the reader\r\nport=/dev/ttyUSB0\r\nBaudRate=19200\r\n"
                "StopBits=2\r\nDataBits=7\r\nParity=even\r\nFlowControl=Software\r\n");
        f.close();
        s = SerialSettings::load(ini, "ComPort2");
        QCOMPARE(s.port, QString("/dev/ttyUSB0"));
        QCOMPARE(s.baudRate, 19200);
        QCOMPARE(s.stopBits, QSerialPort::TwoStop);
        QCOMPARE(s.dataBits, QSerialPort::Data7);
        QCOMPARE(s.parity, QSerialPort::EvenParity);
        QCOMPARE(s.flowControl, QSerialPort::SoftwareControl);

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Custom takes its rate from CustomBaudRate. The Port key is absent, so COM1 must come
        // back instead of the device loaded before.
        f.write("[ComPort2]\nBaudRate=Custom\nCustomBaudRate=31250\nStopBits=1.5\nDataBits=9\n"
                "Parity=Mark\nFlowControl=Custom\n");
        f.close();
        s = SerialSettings::load(ini, "ComPort2");
        QCOMPARE(s.port, QString("COM1"));
        QCOMPARE(s.baudRate, 31250);
        QCOMPARE(s.stopBits, QSerialPort::OneAndHalfStop);
        QCOMPARE(s.dataBits, QSerialPort::Data8); // unknown: the default
        QCOMPARE(s.parity, QSerialPort::MarkParity);
        QCOMPARE(s.flowControl, QSerialPort::NoFlowControl);

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // There is no CustomBaudRate here, and the 12345 of the repeated key must not come through
        // either; the rate ends at the default.
        f.write("[ComPort2]\nBaudRate=Custom\nBaudRate=12345\n");
        f.close();
        QCOMPARE(SerialSettings::load(ini, "ComPort2").baudRate, 9600);
    }

    // A pseudo-terminal has no modem lines; the port still opens and reads.
    void readsThroughAPseudoTerminal() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // Both calls have to succeed before the other end, named by ptsname(), can be opened.
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        SerialSettings s; // hardware flow, DTR off
        s.port = QString::fromLocal8Bit(ptsname(master));
        QSerialPort port;
        // The settings go in two steps: applyTo() on the closed port, applyLineSettings() once it
        // is open.
        s.applyTo(port);
        QVERIFY(port.open(QIODevice::ReadWrite));
        s.applyLineSettings(port);
        QCOMPARE(port.error(), QSerialPort::NoError);

        PacketSplitter splitter;
        QSignalSpy spy(&splitter, &PacketSplitter::packet);
        connect(&port, &QSerialPort::readyRead, [&] { splitter.feed(port.readAll()); });
        // Ten bytes: the eight of the packet with its blanks, then CR and LF.
        QCOMPARE(::write(master, " 100001 \r\n", 10), ssize_t(10));
        // Runs the event loop until readyRead has fed the splitter; the bytes may come in several
        // reads.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString(" 100001 "));
        port.close();
        ::close(master);
    }
};

QTEST_MAIN(TestLeitor)
#include "tst_leitor.moc"
