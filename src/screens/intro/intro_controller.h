#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The intro: the configuration's slides, counted each time they are shown.
class IntroController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slides READ slides CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    explicit IntroController(QObject *parent = nullptr);

    QVariantList slides() const { return m_slides; }
    int count() const { return int(m_slides.size()); }

    // After the first frame: one more showing of the intro.
    Q_INVOKABLE void shown();
    // With no slides nothing is the last one (the empty view's index is -1).
    Q_INVOKABLE bool isLast(int index) const { return count() > 0 && index == count() - 1; }
    Q_INVOKABLE QString buttonLabel(int index) const;
    // The main button: the next slide's index, or -1 after leaving for sign-in on the last one.
    // With no slides there is nowhere to go and the index stays.
    Q_INVOKABLE int next(int index);
    Q_INVOKABLE void skip();

private:
    QVariantList m_slides;
};
