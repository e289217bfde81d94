/*
 * Runs DesktopWindow::install on small QML windows built from strings. One test sends a real key
 * event to the focused control and reads the click count and checked state back through properties
 * of the window. The other closes a window and loads new ones with the same store box to see which
 * size they take. The store lives in a temporary folder that initTestCase() opens before anything
 * asks for a box.
 */
#include "app/desktop_window.h"
#include "services/local_store.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Enter presses the focused button unless something on the way took it, and the window comes
// back at its last size and place.
class TestDesktopWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QQmlEngine m_engine;

    // Builds a window from QML text and hands it to the caller, who owns it. The URL names no real
    // file; it serves as the base address and shows up in error messages. On bad QML the errors
    // are printed and null is returned.
    QQuickWindow *load(const QByteArray &qml)
    {
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(u"qrc:/fixture.qml"_s));
        auto *window = qobject_cast<QQuickWindow *>(component.create());
        if (!window)
            qWarning() << component.errors();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        LocalStore::instance().init(m_dir.path());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QByteArray>("control"); // the focused control
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("button, Return") << QByteArray("Button { text: 'b' }") << int(Qt::Key_Return) << 1;
        QTest::newRow("button, keypad Enter")
            << QByteArray("Button { text: 'b' }") << int(Qt::Key_Enter) << 1;
        QTest::newRow("switch") << QByteArray("Switch { text: 's' }") << int(Qt::Key_Return) << 1;
        // The control's own handler accepts the key first, so the window must not turn it into a
        // click.
        QTest::newRow("a screen that takes Enter keeps it")
            << QByteArray("Button { text: 'b'; Keys.onReturnPressed: event => event.accepted = true }")
            << int(Qt::Key_Return) << 0;
        // A text field has no checked property, but the window's alias needs one, so the row
        // declares it.
        QTest::newRow("a field") << QByteArray("TextField { property bool checked }") << int(Qt::Key_Return)
                                 << 0;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QByteArray, control);
        QFETCH(int, key);
        QFETCH(int, clicks);
        // Turns "Button { text" into "Button { id: control; focus: true; text". Every "{ " is
        // replaced, so a row may hold just one. replace() also changes `control` itself, which
        // keeps its type name in front for the last check.
        const QByteArray focused = control.replace("{ ", "{ id: control; focus: true; ");
        // Unknown signals are ignored because a text field has no clicked signal to connect to.
        std::unique_ptr<QQuickWindow> window(load(
            "import QtQuick\nimport QtQuick.Controls\nWindow {\n width: 300; height: 200; visible: true\n"
            " property int clicks: 0\n property alias checked: control.checked\n " +
            focused +
            "\n Connections { target: control; ignoreUnknownSignals: true;"
            " function onClicked() { clicks += 1 } }\n}\n"));
        QVERIFY(window);
        // Without a box, no stored geometry is involved in this test.
        DesktopWindow::install(window.get(), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        // The key goes to the item with active focus, which exists only once the window is active.
        QTRY_VERIFY(window->activeFocusItem());
        QTest::keyClick(window.get(), Qt::Key(key));
        QCOMPARE(window->property("clicks").toInt(), clicks);
        // A checkable control toggles as with Space.
        QCOMPARE(window->property("checked").toBool(), control.startsWith("Switch"));
    }

    void geometryComesBack()
    {
        Box *box = LocalStore::instance().openBox(u"window"_s);
        box->clear();
        const QByteArray qml = "import QtQuick\nWindow { width: 500; height: 400; minimumWidth: 300; "
                               "minimumHeight: 200; visible: true }";
        {
            // The block destroys the first window before the next is loaded, so the size can come
            // back through the box alone.
            std::unique_ptr<QQuickWindow> window(load(qml));
            DesktopWindow::install(window.get(), box);
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->setGeometry(40, 50, 640, 480);
            QTRY_COMPARE(window->geometry().size(), QSize(640, 480));
            window->close();
        }
        std::unique_ptr<QQuickWindow> again(load(qml));
        DesktopWindow::install(again.get(), box);
        // The stored 640x480 wins over the 500x400 written in the QML.
        QCOMPARE(again->geometry().size(), QSize(640, 480));

        // A size below the window's minimum (a damaged value) is not taken.
        box->put(u"geometry"_s, u"0,0,10,10"_s);
        // 10x10 lies below the minimum of 300x200, so the QML's own 500x400 stays.
        std::unique_ptr<QQuickWindow> third(load(qml));
        DesktopWindow::install(third.get(), box);
        QCOMPARE(third->geometry().size(), QSize(500, 400));
    }
};

QTEST_MAIN(TestDesktopWindow)
#include "tst_desktop_window.moc"
