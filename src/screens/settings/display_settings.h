#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <variant>

class QQmlEngine;
class QJSEngine;

// Opens the text-style and question-timer dialogs from anywhere: a screen (or controller) asks,
// DisplayDialogHost, above every screen, shows the dialog.
class DisplayDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DisplayDialogs &instance();
    static DisplayDialogs *create(QQmlEngine *, QJSEngine *);

    // The text-style dialog; when it has closed, in whatever way, the user is synced.
    Q_INVOKABLE void showChangeTextStyle() { emit textStyleRequested(); }
    // The dialog that sets the time allowed per question.
    Q_INVOKABLE void showChangeTimerTest() { emit timerTestRequested(); }

signals:
    void textStyleRequested();
    void timerTestRequested();

private:
    explicit DisplayDialogs(QObject *parent = nullptr) : QObject(parent) {}
};

namespace test_timer {

// What the timer field's text means: a whole number of seconds from 1 to 3600, or the message
// that refuses it. Persian and Arabic-Indic digits count as digits; spaces around are ignored.
std::variant<int, QString> readSeconds(const QString &text);

// The field's first text: the stored time in whole seconds.
QString initialText(int milliseconds);

} // namespace test_timer

// The timer dialog's field and its "تایید": a valid number of seconds is stored through UserBloc
// and the dialog may close; anything else shows a failure toast and the dialog stays.
class TestTimerForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TestTimerForm(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // Fills the field again with the stored time (when the dialog opens).
    Q_INVOKABLE void reset();
    // Returns whether the time was taken (the dialog then closes).
    Q_INVOKABLE bool submit();

signals:
    void textChanged();

private:
    QString m_text;
};
