/*
 * Rewrites named parameters into the server's numbered ones in a single pass from left to right.
 * parseSql() runs a Parser that copies the statement to out_.text while i_ moves along. run()
 * picks a copier by the character at i_, so quoted stretches pass untouched, and colon() handles
 * the colons found elsewhere. In live SQL a name is entered in both names and placeholders, in
 * comments in names only.
 */
#include "platform/db/SqlText.h"

namespace db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Length of a dollar-quote tag such as "$$" or "$body$" starting at i, else 0.
qsizetype dollarTagLength(const QString& s, qsizetype i) {
    // A "$" right after a name character or another "$" belongs to what precedes it, as in the
    // identifier a$b$.
    if (i > 0 && (isNameChar(s[i - 1]) || s[i - 1] == QLatin1Char('$')))
        return 0;
    qsizetype j = i + 1;
    // A tag cannot start with a digit, so $1 is left alone. For "$body$" at i = 0, j stops at 5
    // and the length is 6.
    if (j < s.size() && s[j].isDigit())
        return 0;
    while (j < s.size() && isNameChar(s[j]))
        ++j;
    return (j < s.size() && s[j] == QLatin1Char('$')) ? j - i + 1 : 0;
}

class Parser {
public:
    explicit Parser(const QString& sql)
        : s_(sql) {}

    ParsedSql run() {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                copyQuoted(c);
            else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-'))
                copyLineComment();
            else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*'))
                copyBlockComment();
            else if (c == QLatin1Char('$') && dollarTagLength(s_, i_) > 0)
                copyDollarQuoted();
            else if (c == QLatin1Char(':'))
                colon(true);
            else
                out_.text += s_[i_++];
        }
        return std::move(out_);
    }

private:
    QChar peek(qsizetype ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : QChar(); }

    void copyQuoted(QChar quote) {
        out_.text += s_[i_++];
        while (i_ < s_.size()) {
            const QChar c = s_[i_++];
            out_.text += c;
            if (c == quote) {
                // 'it''s' goes on past the doubled quote; without this the text after it would be
                // scanned as live SQL.
                if (i_ < s_.size() && s_[i_] == quote) {
                    out_.text += s_[i_++]; // doubled quote
                    continue;
                }
                return;
            }
        }
    }

    void copyLineComment() {
        while (i_ < s_.size() && s_[i_] != QLatin1Char('\n')) {
            if (s_[i_] == QLatin1Char(':'))
                colon(false);
            else
                out_.text += s_[i_++];
        }
    }

    // The server nests block comments, so the scan does too.
    void copyBlockComment() {
        int depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                ++depth;
                out_.text += QLatin1String("/*");
                i_ += 2;
            } else if (s_[i_] == QLatin1Char('*') && peek(1) == QLatin1Char('/')) {
                out_.text += QLatin1String("*/");
                i_ += 2;
                if (--depth == 0)
                    return;
            } else if (s_[i_] == QLatin1Char(':')) {
                colon(false);
            } else {
                out_.text += s_[i_++];
            }
        }
    }

    void copyDollarQuoted() {
        const qsizetype len = dollarTagLength(s_, i_);
        const QString tag = s_.mid(i_, len);
        // Only the same tag closes the body, so a "$$" inside $body$ is copied as text; with no
        // closing tag the rest of the statement is.
        const qsizetype end = s_.indexOf(tag, i_ + len);
        const qsizetype stop = end < 0 ? s_.size() : end + len;
        out_.text += s_.mid(i_, stop - i_);
        i_ = stop;
    }

    // A colon: "::" is one literal colon, ":NAME" a parameter, anything else itself.
    void colon(bool live) {
        if (peek(1) == QLatin1Char(':')) {
            out_.text += live ? QStringLiteral(":") : QStringLiteral("::");
            i_ += 2;
            return;
        }
        qsizetype j = i_ + 1;
        while (j < s_.size() && isNameChar(s_[j]))
            ++j;
        if (j == i_ + 1) {
            out_.text += s_[i_++];
            return;
        }
        const QString name = s_.mid(i_ + 1, j - i_ - 1);
        // Example: a comment "-- :B" and then "select :A, :b, :a" give names {B, A}, placeholders
        // {1, 0} and the text "select $1, $2, $1".
        const int index = nameIndex(name);
        if (live) {
            out_.text += QLatin1Char('$') + QString::number(placeholder(index));
        } else {
            out_.text += s_.mid(i_, j - i_);
        }
        i_ = j;
    }

    int nameIndex(const QString& name) {
        for (int k = 0; k < out_.names.size(); ++k)
            if (out_.names[k].compare(name, Qt::CaseInsensitive) == 0)
                return k;
        out_.names << name;
        return int(out_.names.size()) - 1;
    }

    // Numbers follow the first live use, and a repeat gets the same one; a name found only in
    // comments gets none.
    int placeholder(int index) {
        for (size_t k = 0; k < out_.placeholders.size(); ++k)
            if (out_.placeholders[k] == index)
                return int(k) + 1;
        out_.placeholders.push_back(index);
        return int(out_.placeholders.size());
    }

    const QString& s_;
    qsizetype i_ = 0;
    ParsedSql out_;
};

} // namespace

ParsedSql parseSql(const QString& sql) {
    return Parser(sql).run();
}

} // namespace db
