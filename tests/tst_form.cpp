/*
 * Builds a new dashboard for each test and compares its window, child widgets, properties, fonts
 * and gauge values with fixed expectations. The checks reach widgets in two ways: through the
 * form's own pointers, or by object name with findChild() where a table of rows drives the test.
 * The fixture in d_ is the one state the tests share, and init() and cleanup() replace it around
 * each test function and each data row, so a test that shows the window or changes it can't affect
 * the next.
 */
#include "support/test_dashboard.h"

#include <QDial>
#include <QLCDNumber>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <memory>

// The form as it stands when setupUi returns, before the event loop has
// applied any sensor value.
class TestForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the _data functions outside the init()/cleanup() pair, so those may only
    // describe rows and must not touch d_, which is null then.
    void init();
    void cleanup();

    void window();
    void widgetsInOrderOfCreation();
    void widgetPlacement_data();
    void widgetPlacement();
    void widgetSettings_data();
    void widgetSettings();
    void styleSheetsAndFont();
    void buttonLabelsAreUnicode();
    void gaugesBeforeTheFirstValue();

private:
    std::unique_ptr<TestDashboard> d_;
};

void TestForm::init()
{
    d_ = std::make_unique<TestDashboard>();
}

void TestForm::cleanup()
{
    // Destroying the dashboard here, not by the next assignment in init(), keeps two from existing
    // at once: make_unique would finish building the new one before the old one was deleted.
    d_.reset();
}

void TestForm::window()
{
    QCOMPARE(d_->window.objectName(), QString("MainWindow"));
    QCOMPARE(d_->window.size(), QSize(1280, 400));
    QCOMPARE(d_->window.windowTitle(), QString("MainWindow"));
    // Masking out the window type bits leaves the hints alone. The comparison is exact, so a
    // further hint beside the frameless one fails too.
    QCOMPARE(d_->window.windowFlags() & ~Qt::WindowType_Mask,
             Qt::WindowFlags(Qt::FramelessWindowHint));
    // menuBar() and statusBar() create an empty bar when the window has none, so a null check
    // would prove nothing; comparing pointers shows that the form's own bars are installed.
    QCOMPARE(d_->window.centralWidget(), d_->form.centralwidget);
    QCOMPARE(d_->window.menuBar(), d_->form.menubar);
    QCOMPARE(d_->window.statusBar(), d_->form.statusbar);
    QVERIFY(d_->form.menubar->actions().isEmpty());
    QVERIFY(d_->form.statusbar->currentMessage().isEmpty());

    // Showing a window can change its size or state, so the size is checked again once it is
    // exposed.
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
    QCOMPARE(d_->window.size(), QSize(1280, 400));
    QVERIFY(!d_->window.isFullScreen());
    QVERIFY(!d_->window.isMaximized());
}

void TestForm::widgetsInOrderOfCreation()
{
    QStringList names;
    for (const QObject *child : d_->form.centralwidget->children())
        names << child->objectName();
    // children() lists direct children in the order they were added, which is also their stacking
    // order; a raise() or lower() would change this list.
    QCOMPARE(names,
             QStringList({"dial", "dial_2", "dial_3", "lcdNumber", "pushButton", "pushButton_2"}));

    // No widget covers another.
    const QList<QWidget *> widgets = d_->form.centralwidget->findChildren<QWidget *>();
    // Each pair is tested once. Rectangles are comparable because siblings share their parent's
    // coordinates; a nested widget would bring in coordinates of its own. For example, dial and
    // dial_3 share rows 170 to 210, but dial ends at x = 200 and dial_3 starts at x = 230.
    for (int i = 0; i < widgets.size(); ++i)
        for (int j = i + 1; j < widgets.size(); ++j)
            QVERIFY2(!widgets[i]->geometry().intersects(widgets[j]->geometry()),
                     qPrintable(widgets[i]->objectName() + " / " + widgets[j]->objectName()));
}

void TestForm::widgetPlacement_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // null: placed by the main window

    QTest::newRow("centralwidget") << "centralwidget"
                                   << "QWidget"
                                   << "MainWindow" << QRect();
    QTest::newRow("dial") << "dial"
                          << "QDial"
                          << "centralwidget" << QRect(30, 40, 171, 171);
    QTest::newRow("dial_2") << "dial_2"
                            << "QDial"
                            << "centralwidget" << QRect(480, 30, 171, 191);
    QTest::newRow("dial_3") << "dial_3"
                            << "QDial"
                            << "centralwidget" << QRect(230, 170, 231, 211);
    QTest::newRow("lcdNumber") << "lcdNumber"
                               << "QLCDNumber"
                               << "centralwidget" << QRect(770, 120, 251, 101);
    QTest::newRow("pushButton") << "pushButton"
                                << "QPushButton"
                                << "centralwidget" << QRect(1120, 130, 89, 25);
    QTest::newRow("pushButton_2") << "pushButton_2"
                                  << "QPushButton"
                                  << "centralwidget" << QRect(1120, 180, 89, 25);
    QTest::newRow("menubar") << "menubar"
                             << "QMenuBar"
                             << "MainWindow" << QRect(0, 0, 1280, 28);
    QTest::newRow("statusbar") << "statusbar"
                               << "QStatusBar"
                               << "MainWindow" << QRect();
}

void TestForm::widgetPlacement()
{
    QFETCH(QString, member);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    const QWidget *widget = d_->window.findChild<QWidget *>(member);
    QVERIFY(widget);
    // QCOMPARE compares C strings by content, not by address. The name is that of the most derived
    // class with Q_OBJECT, so a subclass lacking the macro reports its base class.
    QCOMPARE(widget->metaObject()->className(), qPrintable(className));
    QCOMPARE(widget->parent()->objectName(), parent);
    if (!geometry.isNull())
        QCOMPARE(widget->geometry(), geometry);
}

void TestForm::widgetSettings_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected"); // enums and flags as int

    // The values streamed must match the column types, hence the explicit QByteArray. The tag
    // joins both names, such as "dial.wrapping", to identify a failing row.
    const auto row = [](const char *member, const char *property, const QVariant &expected) {
        QTest::addRow("%s.%s", member, property) << member << QByteArray(property) << expected;
    };
    // What the form sets. The ranges it leaves at Qt's defaults (0 to 99 for
    // dial, 0 for every minimum) show in the values the gauges take: see
    // tst_routing.
    row("dial", "autoFillBackground", false);
    row("dial", "wrapping", true);

    row("dial_2", "maximum", 999);
    row("dial_2", "orientation", int(Qt::Horizontal));
    row("dial_2", "wrapping", true);

    row("dial_3", "enabled", true);
    row("dial_3", "mouseTracking", false);
    row("dial_3", "tabletTracking", false);
    row("dial_3", "focusPolicy", int(Qt::WheelFocus));
    row("dial_3", "acceptDrops", false);
    row("dial_3", "layoutDirection", int(Qt::RightToLeft));
    row("dial_3", "autoFillBackground", false);
    row("dial_3", "inputMethodHints", int(Qt::ImhNone));
    row("dial_3", "maximum", 5000);
    // Tracking is on for this dial, so its slider position and value agree:
    // gaugesBeforeTheFirstValue() expects the same 1000.
    row("dial_3", "sliderPosition", 1000);
    row("dial_3", "tracking", true);
    row("dial_3", "invertedAppearance", false);
    row("dial_3", "invertedControls", false);
    row("dial_3", "notchTarget", 100.0);
    row("dial_3", "notchesVisible", true);
    row("dial_3", "wrapping", true);

    row("lcdNumber", "autoFillBackground", false);
    row("lcdNumber", "frameShape", int(QFrame::NoFrame));
    row("lcdNumber", "frameShadow", int(QFrame::Plain));
    row("lcdNumber", "lineWidth", 0);
    row("lcdNumber", "midLineWidth", 0);
    row("lcdNumber", "smallDecimalPoint", true);
    row("lcdNumber", "digitCount", 5);
    row("lcdNumber", "segmentStyle", int(QLCDNumber::Outline));
}

void TestForm::widgetSettings()
{
    QFETCH(QString, member);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    const QWidget *widget = d_->window.findChild<QWidget *>(member);
    QVERIFY(widget);
    const QVariant actual = widget->property(property.constData());
    // An unknown property name gives an invalid variant, whose toInt() is 0; without this check, a
    // misspelt name would pass in rows that expect 0, such as lineWidth.
    QVERIFY(actual.isValid());
    // An enum property's variant carries the enum's own type, so it is converted to int before
    // comparing. Booleans and doubles are compared as variants.
    if (expected.userType() == QMetaType::Int)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void TestForm::styleSheetsAndFont()
{
    QCOMPARE(d_->form.dial_3->styleSheet(), QString("color: rgb(52, 101, 164);"));
    QCOMPARE(d_->form.lcdNumber->styleSheet(), QString("color: rgb(46, 52, 54);"));
    // styleSheet() returns only the widget's own text, not what it inherits. The casts give the
    // list a single element type, which the differing pointer types would not.
    for (const QWidget *w :
         {static_cast<QWidget *>(d_->form.dial), static_cast<QWidget *>(d_->form.dial_2),
          static_cast<QWidget *>(d_->form.pushButton)})
        QVERIFY(w->styleSheet().isEmpty());

    // Only the size differs from the font the window would give it.
    QFont expected = d_->window.font();
    expected.setPointSize(20);
    QCOMPARE(d_->form.dial_3->font(), expected);
    QCOMPARE(d_->form.dial->font(), d_->window.font());
}

void TestForm::buttonLabelsAreUnicode()
{
    // Spelling the labels as code points keeps the expectation independent of the encoding the
    // compiler assumes for this source.
    const QString start = QString(QChar(0x542F)) + QChar(0x52A8);
    const QString close = QString(QChar(0x5173)) + QChar(0x95ED);
    QCOMPARE(d_->form.pushButton->text(), start);
    QCOMPARE(d_->form.pushButton_2->text(), close);
}

void TestForm::gaugesBeforeTheFirstValue()
{
    // The workers are already running, but their values wait in the queue
    // until the event loop runs.
    QVERIFY(d_->form.r->isRunning());
    QVERIFY(d_->form.t->isRunning());
    // Nothing here may process events before these comparisons, or queued values could replace the
    // initial ones. Both 500 and 1000 exceed Qt's default maximum of 99, so a value set before its
    // dial's range would be clamped to 99 and fail.
    QCOMPARE(d_->form.dial->value(), 0);
    QCOMPARE(d_->form.dial_2->value(), 500);
    QCOMPARE(d_->form.dial_3->value(), 1000);
    QCOMPARE(d_->form.lcdNumber->intValue(), 0);
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
