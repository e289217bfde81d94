#pragma once

#include "modules/account/user.h"

#include <QMetaType>
#include <QString>

// What UserBloc publishes: the signed-in user (the empty user when nobody is) and whether the
// user is being loaded or signed out. The getters read the user's settings, or the default
// settings when the user has none.
struct UserState
{
    Q_GADGET
    Q_PROPERTY(User user MEMBER user)
    Q_PROPERTY(bool loading MEMBER loading)
    Q_PROPERTY(Settings settings READ getSettings)
    Q_PROPERTY(bool isDarkMode READ isDarkMode)
    Q_PROPERTY(QString userMode READ getUserMode)
    Q_PROPERTY(bool isPlanMode READ isPlanMode)
    Q_PROPERTY(bool isPlanActivated READ isPlanActivated)
    Q_PROPERTY(bool testRandom READ getTestRandom)
    Q_PROPERTY(int testTimer READ getTestTimer)
    Q_PROPERTY(Algorithm algorithm READ getAlgorithm)
    Q_PROPERTY(QString algorithmType READ getAlgorithmType)
    Q_PROPERTY(QString algorithmTypeText READ getAlgorithmTypeText)
    Q_PROPERTY(QString fullName READ getFullName)
    Q_PROPERTY(int fontSize READ getFontSize)
    Q_PROPERTY(double lineHeight READ getLineHeight)
    Q_PROPERTY(double wordSpace READ getWordSpace)
    Q_PROPERTY(double letterSpacing READ getLetterSpacing)

public:
    User user = User::initial();
    bool loading = true;

    Settings getSettings() const;
    bool isDarkMode() const;
    QString getUserMode() const;
    bool isPlanMode() const;
    bool isPlanActivated() const;
    bool getTestRandom() const;
    int getTestTimer() const;
    // The custom method, or the server's default one for the Leitner method.
    Algorithm getAlgorithm() const;
    QString getAlgorithmType() const;
    QString getAlgorithmTypeText() const;
    QString getFullName() const;
    int getFontSize() const;
    double getLineHeight() const;
    double getWordSpace() const;
    double getLetterSpacing() const;

    bool operator==(const UserState &) const = default;
    QString toString() const;
};
size_t qHash(const UserState &value, size_t seed = 0);
