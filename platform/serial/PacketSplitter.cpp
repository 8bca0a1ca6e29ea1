#include "platform/serial/PacketSplitter.h"

#include <algorithm>

namespace serial {

PacketSplitter::PacketSplitter(QObject* parent)
    : QObject(parent) {}

void PacketSplitter::feed(const QByteArray& bytes) {
    // A packet's receiver may clear() the splitter, or feed it again from a
    // nested event loop: either way the rest of these bytes is not delivered.
    const quint64 generation = ++generation_;
    for (const char byte : bytes) {
        if (byte == '\0' && discardNull_)
            continue;
        pending_.append(byte);
        if (!endMarker_.isEmpty() && pending_.endsWith(endMarker_)) {
            pending_.chop(endMarker_.size());
            const QString text = QString::fromLatin1(pending_);
            pending_.clear();
            emit packet(text);
            if (generation != generation_)
                return;
            continue;
        }
        if (pending_.size() - partialMarker() > maxSize_)
            pending_.clear();
    }
}

int PacketSplitter::partialMarker() const {
    for (qsizetype k = std::min(endMarker_.size() - 1, pending_.size()); k > 0; --k)
        if (pending_.endsWith(endMarker_.left(k)))
            return int(k);
    return 0;
}

void PacketSplitter::clear() {
    pending_.clear();
    ++generation_;
}

} // namespace serial
