#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The light and dark palettes and shape settings. The mode follows the user's dark-mode
// preference: `dark` flips at once, and the colours move from one palette to the other over
// fadeDuration milliseconds, linearly, so every screen fades to the new theme together.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor primaryLight READ primaryLight NOTIFY changed)
    Q_PROPERTY(QColor primaryDark READ primaryDark NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor dialog READ dialog NOTIFY changed)
    Q_PROPERTY(QColor appBar READ primary NOTIFY changed)
    Q_PROPERTY(QColor onAppBar READ onAppBar CONSTANT)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor bodyText READ bodyText NOTIFY changed)
    Q_PROPERTY(QColor titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor brandHovered READ brandHovered CONSTANT)
    Q_PROPERTY(QColor brandPressed READ brandPressed CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor brandOnCard READ brandOnCard NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
    // Behind a focused link inside text, where a ring cannot be drawn.
    Q_PROPERTY(QColor focusHighlight READ focusHighlight NOTIFY changed)
    Q_PROPERTY(QColor hint READ hint CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor footnoteLink READ footnoteLink NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor fieldSuffixIcon READ fieldSuffixIcon NOTIFY changed)
    Q_PROPERTY(QColor fieldFill READ fieldFill CONSTANT)
    Q_PROPERTY(QColor fieldBorder READ fieldBorder CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor busyScrim READ busyScrim CONSTANT)
    Q_PROPERTY(QColor shimmerBase READ shimmerBase NOTIFY changed)
    Q_PROPERTY(QColor shimmerHighlight READ shimmerHighlight NOTIFY changed)
    Q_PROPERTY(QColor statusBar READ background NOTIFY changed)
    Q_PROPERTY(qreal cardRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(qreal buttonRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(qreal fieldRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(qreal dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(qreal sliderThumbRadius READ sliderThumbRadius CONSTANT)
    Q_PROPERTY(int appBarTitleSize READ appBarTitleSize CONSTANT)
    Q_PROPERTY(int appBarToolbarSize READ appBarToolbarSize CONSTANT)
    Q_PROPERTY(int fadeDuration READ fadeDuration CONSTANT)

public:
    static Theme &instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    bool dark() const;
    static QString fontFamily();
    static QString iconFontFamily();
    QColor background() const { return pick(0xFFF5F7F9, 0xFF11191D); }
    QColor primary() const { return pick(kPrimaryLight, kPrimaryDark); }
    // The primary colour of one palette, whatever the fade shows now.
    static QColor primaryOf(bool dark) { return QColor::fromRgba(dark ? kPrimaryDark : kPrimaryLight); }
    QColor primaryLight() const { return pick(0xFF0236B5, 0xFF115D8E); }
    QColor primaryDark() const { return pick(0xFF4679F7, 0xFF0F4C75); }
    QColor secondary() const { return pick(0xFF6570C5, 0xFF5C6FE1); }
    QColor error() const { return pick(0xFFB00020, 0xFFCF6679); }
    QColor surface() const { return pick(0xFFFFFFFF, 0xFF121212); }
    QColor card() const { return pick(0xFFFFFFFF, 0xFF1D2930); }
    QColor dialog() const { return pick(0xFFFFFFFF, 0xFF11191D); }
    static QColor onAppBar() { return QColor::fromRgba(0xFFFFFFFF); }
    QColor divider() const { return pick(0x1F000000, 0x1FFFFFFF); }
    QColor bodyText() const { return pick(0xFF000000, 0xFFEDEDED); }
    QColor titleText() const { return pick(0xFF000000, 0xFFFFFFFF); }
    // The light palette's blue, kept in the dark too where a control stands out in the brand's
    // own colour: the main buttons, the fields' icon and focused frame, the intro.
    static QColor brand() { return QColor::fromRgba(kPrimaryLight); }
    static QColor brandHovered() { return QColor::fromRgba(0xFF2A69FB); }
    static QColor brandPressed() { return QColor::fromRgba(0xFF0236B5); }
    // Text and icons on the blue and on the other saturated fills (chips, toasts, the rail).
    static QColor onPrimary() { return QColor::fromRgba(0xFFFFFFFF); }
    // The logo and the progress indicator on the account card: blue, white in the dark.
    QColor brandOnCard() const { return pick(kPrimaryLight, 0xFFFFFFFF); }
    // Text and icons in the primary colour on the page or a card: the dark palette's primary is
    // too dark to read on its own background, so it turns light blue there.
    QColor primaryText() const { return pick(kPrimaryLight, 0xFF9DB8FF); }
    // The keyboard focus ring of links and buttons drawn by hand.
    QColor focusRing() const { return pick(kPrimaryLight, 0xFF9DB8FF); }
    QColor focusHighlight() const { return pick(0xFFDCE5FF, 0xFF2C3A5E); }
    // Grey for the quieter lines of a form ("no account yet?").
    static QColor hint() { return QColor::fromRgba(0xFF9E9E9E); }
    // Darker grey for minor actions ("show more").
    static QColor mutedText() { return QColor::fromRgba(0xFF757575); }
    // The small print links under the registration form.
    QColor footnoteLink() const { return pick(0xFF9E9E9E, kPrimaryLight); }
    QColor placeholderText() const { return pick(0x8A000000, 0x99FFFFFF); }
    // The password field's eye.
    QColor fieldSuffixIcon() const { return pick(0x8A000000, 0xFFFFFFFF); }
    // A field's frame: the brand blue at 4% inside, the hint grey at 20% round it.
    static QColor fieldFill() { return QColor::fromRgba(0x0A1157FA); }
    static QColor fieldBorder() { return QColor::fromRgba(0x339E9E9E); }
    // Behind a dialog, and behind the busy cover's card.
    static QColor scrim() { return QColor::fromRgba(0x8A000000); }
    static QColor busyScrim() { return QColor::fromRgba(0x80000000); }
    // The sweep over placeholders while content loads.
    QColor shimmerBase() const { return pick(0xFFE0E0E0, 0xFF1D2930); }
    QColor shimmerHighlight() const { return pick(0xFFF5F5F5, 0xFF2C3E48); }
    static qreal cornerRadius() { return 8; }
    static qreal dialogRadius() { return 12; }
    static qreal sliderThumbRadius() { return 7; }
    static int appBarTitleSize() { return 16; }
    static int appBarToolbarSize() { return 14; }
    static int fadeDuration() { return 200; }

signals:
    void darkChanged();
    // The colours changed: once per step of the fade.
    void changed();

private:
    static constexpr QRgb kPrimaryLight = 0xFF1157FA;
    static constexpr QRgb kPrimaryDark = 0xFF0F4C75;

    explicit Theme(QObject *parent = nullptr);
    void fadeTo(bool dark);
    // The colour between the light and the dark one, as far as the fade has come.
    QColor pick(QRgb light, QRgb darkColor) const;

    qreal m_darkness = 0; // 0 light … 1 dark
    QVariantAnimation m_fade;
};
