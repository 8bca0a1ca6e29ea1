#pragma once

#include <QString>

namespace excel::detail {

// A file written under a temporary name in the target's folder and moved over the target
// only when complete, so a failed write never leaves a partial file nor harms an old one.
class StagedFile {
public:
    // Throws WriteError when the folder cannot take the file.
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& tempPath() const { return tempPath_; }
    const QString& target() const { return target_; }

    // Flushes the temporary file to disk and renames it over the target.
    void commit();

    [[noreturn]] void fail(const QString& reason) const;

private:
    QString target_;
    QString tempPath_;
    bool committed_ = false;
};

} // namespace excel::detail
