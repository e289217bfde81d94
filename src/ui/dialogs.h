#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// One open confirmation dialog: what it shows and how it ends. DialogHost shows the newest
// one and reports the user's choice through accept(), reject() or dismiss().
class ConfirmDialogRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("asked for through Dialogs")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString positiveText READ positiveText CONSTANT)
    Q_PROPERTY(QString negativeText READ negativeText CONSTANT)

public:
    ConfirmDialogRequest(QString title, QString positiveText, QString negativeText,
                         std::function<void()> onAccept, QObject *parent);
    ~ConfirmDialogRequest() override;

    QString title() const { return m_title; }
    QString positiveText() const { return m_positiveText; }
    QString negativeText() const { return m_negativeText; }
    QFuture<std::optional<bool>> future() { return m_promise.future(); }

    // The positive option: closes with true, then runs onAccept.
    Q_INVOKABLE void accept();
    // The negative option: closes with false.
    Q_INVOKABLE void reject();
    // Tapping outside or Escape: closes without a value.
    Q_INVOKABLE void dismiss();

signals:
    void closed();

private:
    void finish(std::optional<bool> result);

    QString m_title;
    QString m_positiveText;
    QString m_negativeText;
    std::function<void()> m_onAccept;
    QPromise<std::optional<bool>> m_promise;
    bool m_finished = false;
};

// Modal confirmation dialogs. A dialog asked for while another is open goes on top of it; the
// one below shows again when the top one closes.
class Dialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ConfirmDialogRequest *current READ current NOTIFY currentChanged)

public:
    static Dialogs &instance();
    static Dialogs *create(QQmlEngine *, QJSEngine *);

    static QString defaultPositiveText();
    static QString defaultNegativeText();

    // Resolves with true (positive option), false (negative option) or nothing (dismissed) once
    // the dialog has closed; onAccept runs for the positive option only, after the close and
    // before the caller resumes.
    QCoro::Task<std::optional<bool>> showAppConfirmDialog(const QString &title,
                                                          const QString &positiveText = defaultPositiveText(),
                                                          const QString &negativeText = defaultNegativeText(),
                                                          std::function<void()> onAccept = {});

    // The same for views: onClosed (optional) is called with true, false or undefined.
    Q_INVOKABLE void confirm(const QString &title, const QString &positiveText = defaultPositiveText(),
                             const QString &negativeText = defaultNegativeText(),
                             const QJSValue &onClosed = {});

    // Opens a dialog and returns its request; closing it resolves request->future().
    ConfirmDialogRequest *open(const QString &title, const QString &positiveText, const QString &negativeText,
                               std::function<void()> onAccept = {});

    ConfirmDialogRequest *current() const;
    // Dismisses every open dialog (tests start from a clean state).
    Q_INVOKABLE void dismissAll();

signals:
    void currentChanged();

private:
    explicit Dialogs(QObject *parent = nullptr) : QObject(parent) {}
    void onClosed(ConfirmDialogRequest *request);

    QList<ConfirmDialogRequest *> m_open;
};

// What controllers call.
namespace dialog {
QCoro::Task<std::optional<bool>>
showAppConfirmDialog(const QString &title, const QString &positiveText = Dialogs::defaultPositiveText(),
                     const QString &negativeText = Dialogs::defaultNegativeText(),
                     std::function<void()> onAccept = {});
} // namespace dialog
