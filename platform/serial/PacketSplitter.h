#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace serial {

// Cuts the bytes a port delivers into packets: every run of characters that
// ends with the end marker is one packet, delivered without the marker. A
// run that grows past maxSize characters without the marker is dropped and
// counting starts again; a reader that lost its terminator must not fill the
// memory or glue its noise to the next read. Bytes are Latin-1 characters,
// so a packet's length is its byte count.
class PacketSplitter : public QObject {
    Q_OBJECT
public:
    explicit PacketSplitter(QObject* parent = nullptr);

    void setEndMarker(const QByteArray& marker) { endMarker_ = marker; }
    QByteArray endMarker() const { return endMarker_; }
    void setMaxSize(int size) { maxSize_ = size; }
    int maxSize() const { return maxSize_; }
    // Null bytes received while this is on are thrown away.
    void setDiscardNull(bool on) { discardNull_ = on; }
    bool discardNull() const { return discardNull_; }

    // Takes received bytes; emits packet() for each complete run, in order.
    void feed(const QByteArray& bytes);
    // Forgets what is pending, also the rest of a feed() being delivered.
    void clear();
    int pendingSize() const { return int(pending_.size()); }

signals:
    void packet(const QString& text);

private:
    // How many characters at the end may be the start of the marker: they
    // do not count towards the limit yet.
    int partialMarker() const;

    QByteArray endMarker_ = QByteArrayLiteral("\r\n");
    int maxSize_ = 1024;
    bool discardNull_ = false;
    QByteArray pending_;
    quint64 generation_ = 0;
};

} // namespace serial
