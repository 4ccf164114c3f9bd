#include "ui/ui_mainwindow.h"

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
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Ui_MainWindow> form_;
};

void TestForm::init()
{
    window_ = std::make_unique<QMainWindow>();
    form_ = std::make_unique<Ui_MainWindow>();
    form_->setupUi(window_.get());
}

void TestForm::cleanup()
{
    form_.reset();
    window_.reset();
}

void TestForm::window()
{
    QCOMPARE(window_->objectName(), QString("MainWindow"));
    QCOMPARE(window_->size(), QSize(1280, 400));
    QCOMPARE(window_->windowTitle(), QString("MainWindow"));
    QCOMPARE(window_->windowFlags() & ~Qt::WindowType_Mask,
             Qt::WindowFlags(Qt::FramelessWindowHint));
    QCOMPARE(window_->centralWidget(), form_->centralwidget);
    QCOMPARE(window_->menuBar(), form_->menubar);
    QCOMPARE(window_->statusBar(), form_->statusbar);
    QVERIFY(form_->menubar->actions().isEmpty());
    QVERIFY(form_->statusbar->currentMessage().isEmpty());

    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->size(), QSize(1280, 400));
    QVERIFY(!window_->isFullScreen());
    QVERIFY(!window_->isMaximized());
}

void TestForm::widgetsInOrderOfCreation()
{
    QStringList names;
    for (const QObject *child : form_->centralwidget->children())
        names << child->objectName();
    QCOMPARE(names,
             QStringList({"dial", "dial_2", "dial_3", "lcdNumber", "pushButton", "pushButton_2"}));

    // No widget covers another.
    const QList<QWidget *> widgets = form_->centralwidget->findChildren<QWidget *>();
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

    const QWidget *widget = window_->findChild<QWidget *>(member);
    QVERIFY(widget);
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

    const auto row = [](const char *member, const char *property, const QVariant &expected) {
        QTest::addRow("%s.%s", member, property) << member << QByteArray(property) << expected;
    };
    row("dial", "minimum", 0);
    row("dial", "maximum", 99);
    row("dial", "autoFillBackground", false);
    row("dial", "wrapping", true);

    row("dial_2", "minimum", 0);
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
    row("dial_3", "minimum", 0);
    row("dial_3", "maximum", 5000);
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

    const QWidget *widget = window_->findChild<QWidget *>(member);
    QVERIFY(widget);
    const QVariant actual = widget->property(property.constData());
    QVERIFY(actual.isValid());
    if (expected.userType() == QMetaType::Int)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void TestForm::styleSheetsAndFont()
{
    QCOMPARE(form_->dial_3->styleSheet(), QString("color: rgb(52, 101, 164);"));
    QCOMPARE(form_->lcdNumber->styleSheet(), QString("color: rgb(46, 52, 54);"));
    for (const QWidget *w :
         {static_cast<QWidget *>(form_->dial), static_cast<QWidget *>(form_->dial_2),
          static_cast<QWidget *>(form_->pushButton)})
        QVERIFY(w->styleSheet().isEmpty());

    // Only the size differs from the font the window would give it.
    QFont expected = window_->font();
    expected.setPointSize(20);
    QCOMPARE(form_->dial_3->font(), expected);
    QCOMPARE(form_->dial->font(), window_->font());
}

void TestForm::buttonLabelsAreUnicode()
{
    const QString start = QString(QChar(0x542F)) + QChar(0x52A8);
    const QString close = QString(QChar(0x5173)) + QChar(0x95ED);
    QCOMPARE(form_->pushButton->text(), start);
    QCOMPARE(form_->pushButton_2->text(), close);
}

void TestForm::gaugesBeforeTheFirstValue()
{
    // The workers are already running, but their values wait in the queue
    // until the event loop runs.
    QVERIFY(form_->r->isRunning());
    QVERIFY(form_->t->isRunning());
    QCOMPARE(form_->dial->value(), 0);
    QCOMPARE(form_->dial_2->value(), 500);
    QCOMPARE(form_->dial_3->value(), 1000);
    QCOMPARE(form_->lcdNumber->intValue(), 0);
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
