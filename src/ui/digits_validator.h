#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

// Lets only digits into a field. Persian and Arabic-Indic digits (as a Persian keyboard types
// them) are accepted and turned into Latin digits as they arrive, so the field holds Latin
// digits only.
class DigitsValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
