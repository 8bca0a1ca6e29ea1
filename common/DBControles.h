#pragma once

// Text controls of the dialogs: a memo with a maximum length, and caption,
// edit and memo bound to a field of the current row of a db::Query. The
// bound edit and memo put the record into edit mode as the user types and
// write each change into the field, where post() keeps it in the row cache.

#include "platform/db/Query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <optional>

// Follows one field of a query's current row and says when to redisplay it.
class TFieldLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldLink(std::function<void()> display, QObject* parent);

    db::Query* DataSource() const { return source_.data(); }
    void setDataSource(db::Query* source);
    QString DataField() const { return field_; }
    void setDataField(const QString& name);

    // The field while the query is open, has a current row and the column.
    std::optional<db::Field> Field() const;
    // The field's text; empty without a field.
    QString text() const;
    // Puts the record into edit mode and writes the text (empty as null);
    // false when there is no field to write.
    bool write(const QString& text);

private:
    std::function<void()> display_;
    QPointer<db::Query> source_;
    QString field_;
    QList<QMetaObject::Connection> connections_;
};

// A multi-line box that takes at most MaxLength characters (0: no limit);
// what is typed or pasted beyond it is dropped.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int length);

private:
    void enforceMaxLength();
    int maxLength_ = 0;
    bool trimming_ = false;
};

// A caption showing a field.
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);
    TFieldLink* link() const { return link_; }
    void display(); // rereads the field, also pending edits of the record

private:
    TFieldLink* link_;
};

// A single-line edit bound to a text field.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    TFieldLink* link() const { return link_; }
    void display();

private:
    TFieldLink* link_;
    bool displaying_ = false;
};

// A memo bound to a text field.
class TDBMemo : public TMemo {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    TFieldLink* link() const { return link_; }
    void display();

private:
    TFieldLink* link_;
    bool displaying_ = false;
};
