// Saves one screenshot per component and state into QUORVANE_TEST_OUTPUT so
// the look can be checked by eye against the theme.
#include "components/animated_count.h"
#include "components/app_bar.h"
#include "components/bottom_nav_bar.h"
#include "components/bottom_sheet.h"
#include "components/card.h"
#include "components/choice_chip_group.h"
#include "components/circular_progress.h"
#include "components/dashboard_shimmer.h"
#include "components/dialog.h"
#include "components/divider.h"
#include "components/icon_button.h"
#include "components/icon_label.h"
#include "components/list_tile.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/network_image.h"
#include "components/pending_answer.h"
#include "components/pull_to_refresh.h"
#include "components/section_label.h"
#include "components/shimmer_list.h"
#include "components/slider.h"
#include "components/status_badge.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "components/themed_item_delegate.h"
#include "components/toggle_switch.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvane;

// Builds components in chosen states, places each inside a padded page and grabs it to a PNG, with
// a few checks that the intended state was reached before the grab. initTestCase applies the dark
// theme to the application and creates the output folder before any slot builds widgets. Each slot
// hands its parentless widget tree to frame, which parents it to a page held by a unique_ptr, and
// then to save, which shows the page, waits for exposure and writes the image. The overlays slot
// shares m_gate with the pull-to-refresh callback, so the refreshing state can be captured and
// then ended on demand.
class GalleryTest final : public QObject
{
    Q_OBJECT

private:
    // Output folder for the PNGs, set once in initTestCase; save appends the file name and .png to
    // it.
    QString m_dir;
    // Awaited by the pull-to-refresh callback in overlays; answering it lets that refresh finish,
    // so the spinner state can be grabbed first and cleared afterwards.
    PendingAnswer<bool> m_gate;

    // Coroutine parameters are copied into the coroutine frame, so taking the answer by value
    // keeps it alive while the coroutine is suspended; the awaited bool is ignored.
    static QCoro::Task<void> waitForGate(PendingAnswer<bool> gate) { co_await gate.wait(); }

    // A page-coloured frame with the piece inside, padded 16.
    std::unique_ptr<QWidget> frame(QWidget *piece, int width = 448)
    {
        // The page is the top-level window that gets shown and grabbed; the caller owns it, and
        // through parenting everything inside it.
        auto page = std::make_unique<QWidget>();
        page->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(16, 16, 16, 16);
        // Reparenting hands the piece to the page, so destroying the returned pointer deletes the
        // whole tree.
        piece->setParent(page.get());
        layout->addWidget(piece);
        // Width is fixed, 448 by default, and adjustSize then takes the height from the layout, so
        // each image is as tall as its content plus 16 + 16 px of margin.
        page->setFixedWidth(width);
        page->adjustSize();
        return page;
    }

    void save(QWidget *w, const QString &name)
    {
        // Showing again is harmless when the caller already showed the widget; slots that need
        // focus or a drag before the grab show it themselves first.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Flushes posted layout and paint events so the grab sees the geometry and state changes
        // made just before the call.
        QCoreApplication::processEvents();
        const QString path = m_dir + u'/' + name + QStringLiteral(".png");
        // QVERIFY2 prints the path if saving fails; inside this helper a failed check only returns
        // from save, so the calling slot keeps running.
        QVERIFY2(w->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Applied to the whole application before any slot creates widgets, so every component
        // picks up the dark theme.
        AppTheme::darkTheme().applyTo(*qApp);
        // Uses the QUORVANE_TEST_OUTPUT folder when that variable is set, otherwise the system
        // temp folder, and always a gallery subfolder inside it.
        m_dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/gallery");
        // mkpath also succeeds when the folder already exists, so reruns write into the same
        // folder.
        QVERIFY(QDir().mkpath(m_dir));
    }

    void buttons()
    {
        // Built without a parent because frame adopts it; the column shows the main button plain,
        // with an icon, busy and disabled, then a row of text buttons and a row of icon buttons.
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        l->setSpacing(12);
        l->addWidget(new MainButton(QStringLiteral("Sign In")));
        auto *withIcon = new MainButton(QStringLiteral("New Ticket"));
        withIcon->setIconName(QStringLiteral("add"));
        l->addWidget(withIcon);
        auto *busy = new MainButton(QStringLiteral("Top Up"));
        busy->setBusy(true);
        l->addWidget(busy);
        auto *disabled = new MainButton(QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        l->addWidget(disabled);
        auto *row = new QHBoxLayout;
        row->addWidget(new TextButton(QStringLiteral("Forgot password?")));
        auto *red = new TextButton(QStringLiteral("Delete Card"));
        red->setColor(AppTheme::darkTheme().error);
        row->addWidget(red);
        auto *busyText = new TextButton(QStringLiteral("Save"));
        // The busy text button sits beside idle ones so both looks appear in one shot.
        busyText->setBusy(true);
        row->addWidget(busyText);
        row->addStretch();
        l->addLayout(row);
        auto *icons = new QHBoxLayout;
        icons->addWidget(new IconButton(QStringLiteral("notifications"), QStringLiteral("Notifications")));
        icons->addWidget(new IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh")));
        icons->addStretch();
        l->addLayout(icons);
        auto page = frame(column);
        save(page.get(), QStringLiteral("buttons"));
    }

    void textFields()
    {
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        l->setSpacing(12);
        // One field per state: a label with a hint at rest, filled, focused password, invalid with
        // a prefix, a hint with no label, and multi-line.
        auto *rest = new TextField;
        rest->setLabel(QStringLiteral("Email"));
        rest->setHint(QStringLiteral("you@example.com"));
        l->addWidget(rest);
        auto *filled = new TextField;
        filled->setLabel(QStringLiteral("Name"));
        filled->setText(QStringLiteral("Ada Lovelace"));
        l->addWidget(filled);
        auto *focused = new TextField;
        focused->setObjectName(QStringLiteral("focused"));
        focused->setLabel(QStringLiteral("Password"));
        focused->setPasswordMode(true);
        focused->setText(QStringLiteral("secret"));
        l->addWidget(focused);
        auto *invalid = new TextField;
        invalid->setLabel(QStringLiteral("Amount"));
        invalid->setPrefix(QStringLiteral("$ "));
        invalid->setText(QStringLiteral("3"));
        // The validator returns the message for any text, so validate() on the next line always
        // puts this field into its error state for the shot.
        invalid->setValidator([](const QString &) { return QStringLiteral("Top-up amount must be at least $5"); });
        invalid->validate();
        l->addWidget(invalid);
        auto *hintOnly = new TextField;
        hintOnly->setHint(QStringLiteral("Search clients"));
        l->addWidget(hintOnly);
        auto *multi = new TextField(TextField::Kind::MultiLine);
        multi->setLabel(QStringLiteral("Message"));
        multi->setVisibleLines(3);
        l->addWidget(multi);
        auto page = frame(column);
        // Shown and activated before focusing, because a widget in a window that is not yet
        // exposed and active does not take keyboard focus, and the focused look would be missing
        // from the grab.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        focused->setFocus();
        // Focus arrives through window-system events, so QTRY_VERIFY polls until the inner editor
        // reports it instead of checking once.
        QTRY_VERIFY(focused->hasEditorFocus());
        save(page.get(), QStringLiteral("text_fields"));
    }

    void selectionControls()
    {
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        auto *switches = new QHBoxLayout;
        auto *on = new ToggleSwitch(QStringLiteral("On"));
        on->setChecked(true);
        switches->addWidget(on);
        switches->addWidget(new ToggleSwitch(QStringLiteral("Off")));
        switches->addStretch();
        l->addLayout(switches);
        auto *slider = new Slider;
        // Range 10 to 100 with 9 divisions gives steps of (100 - 10) / 9 = 10, so the value 50
        // below is an exact stop.
        slider->setRange(10, 100, 9);
        slider->setRealValue(50);
        // Formats the value with no decimals behind a dollar sign, so 50 reads $50.
        slider->setLabelFormatter([](double v) { return QStringLiteral("$%1").arg(v, 0, 'f', 0); });
        l->addWidget(slider);
        auto *chips = new ChoiceChipGroup({QStringLiteral("Billing"), QStringLiteral("Technical"), QStringLiteral("Sales"),
                                           QStringLiteral("Account"), QStringLiteral("Other")});
        // Index 1 selects Technical.
        chips->setSelectedIndex(1);
        l->addWidget(chips);
        auto page = frame(column);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The first shot is taken before any press, so the slider's value bubble is hidden in it.
        save(page.get(), QStringLiteral("selection_controls"));
        // The value bubble shows while the thumb is dragged.
        const QPoint at = slider->mapTo(page.get(), QPoint(slider->width() / 2, 56));
        Q_UNUSED(at)
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, 56));
        QVERIFY(slider->isShowingValueLabel());
        save(page.get(), QStringLiteral("slider_dragging"));
        // Ends the drag started above before the page is destroyed.
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, 56));
    }

    void bars()
    {
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        // No margins, so the bars meet the column's edges; the frame's own margins are cleared
        // below for the same reason.
        l->setContentsMargins(0, 0, 0, 0);
        auto *bar = new AppBar(QStringLiteral("Account"));
        bar->setBackButtonVisible(true);
        bar->addAction(new IconButton(QStringLiteral("notifications"), QStringLiteral("Notifications")));
        l->addWidget(bar);
        auto *plain = new AppBar(QStringLiteral("Quorvane"));
        plain->addAction(new IconButton(QStringLiteral("more_vert"), QStringLiteral("Menu")));
        l->addWidget(plain);
        l->addSpacing(16);
        auto *nav = new BottomNavBar;
        nav->addItem(QStringLiteral("Home"), QStringLiteral("home_outlined"), QStringLiteral("home"));
        nav->addItem(QStringLiteral("Clients"), QStringLiteral("people_outline"), QStringLiteral("people"));
        nav->addItem(QStringLiteral("Support"), QStringLiteral("support_agent"), QStringLiteral("support_agent"));
        nav->addItem(QStringLiteral("Wallet"), QStringLiteral("account_balance_wallet"), QStringLiteral("account_balance_wallet"));
        nav->addItem(QStringLiteral("Store"), QStringLiteral("storefront"), QStringLiteral("storefront"));
        // Index 2 is the third item added, Support, which gets a badge of 3.
        nav->setBadgeCount(2, 3);
        l->addWidget(nav);
        // A wider 480 px page whose frame margins are then set to zero, so the bars span the full
        // width.
        auto page = frame(column, 480);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        save(page.get(), QStringLiteral("app_bar_and_navigation"));
    }

    void cardsAndRows()
    {
        // One card holds a heading, an animated dollar count and a success badge; below it come a
        // tile with a switch, a divider, a navigating tile with a chevron, and rows of status
        // badges and spinners.
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        l->setSpacing(8);
        l->addWidget(new SectionLabel(QStringLiteral("Recent activity")));
        auto *card = new Card;
        auto *heading = new QLabel(QStringLiteral("Wallet balance"));
        card->contentLayout()->addWidget(heading);
        TextStyle big{28, QFont::Bold, Qt::white};
        card->contentLayout()->addWidget(new AnimatedCount(15240, QStringLiteral("$"), big));
        card->contentLayout()->addWidget(new StatusBadge(QStringLiteral("Active"), AppTheme::darkTheme().success));
        l->addWidget(card);
        auto *tile = new ListTile(QStringLiteral("security"), QStringLiteral("Two-factor sign-in"));
        tile->setSubtitle(QStringLiteral("A code by e-mail at every sign-in"));
        auto *sw = new ToggleSwitch(QStringLiteral("Two-factor sign-in"));
        sw->setChecked(true);
        tile->setTrailing(sw);
        l->addWidget(tile);
        l->addWidget(new Divider);
        auto *nav = new ListTile(QStringLiteral("lock_outline"), QStringLiteral("Change password"));
        // The chevron label is created with nav as its parent and then placed as the trailing
        // widget.
        nav->setTrailing(iconLabel(QStringLiteral("chevron_right"), AppTheme::darkTheme().textMuted, 24, nav));
        // An acting tile is the case tst_controls checks as having the Button accessible role.
        nav->setActs(true);
        l->addWidget(nav);
        auto *badges = new QHBoxLayout;
        badges->addWidget(new StatusBadge(QStringLiteral("Open"), AppTheme::darkTheme().info));
        badges->addWidget(new StatusBadge(QStringLiteral("Answered"), AppTheme::darkTheme().attention));
        badges->addWidget(new StatusBadge(QStringLiteral("Closed"), AppTheme::darkTheme().textMuted));
        badges->addWidget(new StatusBadge(QStringLiteral("Installing"), AppTheme::darkTheme().amber, true));
        badges->addStretch();
        l->addLayout(badges);
        auto *progress = new QHBoxLayout;
        // Both spinner sizes side by side for comparison.
        progress->addWidget(new CircularProgress(CircularProgress::Size::Small));
        progress->addWidget(new CircularProgress(CircularProgress::Size::Normal));
        progress->addStretch();
        l->addLayout(progress);
        auto page = frame(column);
        save(page.get(), QStringLiteral("cards_rows_badges"));
    }

    void placeholders()
    {
        // The shimmer list is framed like the other pieces, while the dashboard shimmer below is
        // its own top-level window.
        auto list = frame(new ShimmerList(3, 72));
        save(list.get(), QStringLiteral("shimmer_list"));
        auto dash = std::make_unique<DashboardShimmer>();
        // Resized to 480 by 720 instead of framed; save then shows it at that size.
        dash->resize(480, 720);
        save(dash.get(), QStringLiteral("dashboard_shimmer"));
    }

    void listView()
    {
        // The model lives on the stack and is declared before page, so page and the view inside it
        // are destroyed first and the view never outlives its model.
        QStandardItemModel model;
        const QStringList names = {QStringLiteral("Acme Corp"), QStringLiteral("Globex"), QStringLiteral("Initech")};
        for (const QString &n : names) {
            auto *item = new QStandardItem(n);
            // Each row fills the delegate's custom roles: subtitle, icon name, trailing text and
            // the trailing text's colour.
            item->setData(QStringLiteral("3 services"), ThemedItemDelegate::SubtitleRole);
            item->setData(QStringLiteral("person"), ThemedItemDelegate::IconNameRole);
            item->setData(QStringLiteral("$12.00"), ThemedItemDelegate::TrailingTextRole);
            item->setData(AppTheme::darkTheme().success, ThemedItemDelegate::TrailingColorRole);
            model.appendRow(item);
        }
        auto *view = new ThemedListView;
        view->setModel(&model);
        // Fixed at 3 * 72 = 216 px, so adjustSize in frame gives the page a known height.
        view->setFixedHeight(3 * 72);
        auto page = frame(view);
        save(page.get(), QStringLiteral("list_view"));
    }

    void networkImageStates()
    {
        // A server that takes the request and never answers keeps the image loading.
        QTcpServer silent;
        // The default port 0 lets the system pick a free loopback port, which serverPort()
        // supplies for the address below; silent is declared before page, so it outlives the image
        // pointing at it.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        auto *loading = new NetworkImage;
        loading->setFixedSize(64, 64);
        loading->setCornerRadius(12);
        loading->setAddress(QStringLiteral("http://127.0.0.1:%1/never.png").arg(silent.serverPort()));
        auto *broken = new NetworkImage;
        broken->setFixedSize(64, 64);
        broken->setCornerRadius(12);
        // Text that is not a URL should leave this image in its broken state by the time save
        // returns, as checked below.
        broken->setAddress(QStringLiteral("not an address"));
        l->addWidget(loading);
        l->addWidget(broken);
        l->addStretch();
        auto page = frame(row);
        save(page.get(), QStringLiteral("network_image_placeholder_and_broken"));
        // Checked after the grab: the loading image is still waiting on the silent server, and the
        // bad address ended as Broken.
        QCOMPARE(loading->state(), NetworkImage::State::Loading);
        QCOMPARE(broken->state(), NetworkImage::State::Broken);
    }

    void overlays()
    {
        // A 480 by 820 window with an app bar, a pull-to-refresh list and a bottom bar; the
        // message bars, dialog and sheet below are all given the list as their parent.
        QWidget window;
        window.setFixedSize(480, 820);
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppBar(QStringLiteral("Wallet")));
        auto *list = new QListView;
        // The list goes inside PullToRefresh, which takes stretch factor 1 so it fills the space
        // between the two bars.
        layout->addWidget(new PullToRefresh(list), 1);
        auto *nav = new BottomNavBar;
        nav->addItem(QStringLiteral("Home"), QStringLiteral("home_outlined"), QStringLiteral("home"));
        nav->addItem(QStringLiteral("Wallet"), QStringLiteral("account_balance_wallet"), QStringLiteral("account_balance_wallet"));
        layout->addWidget(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Looked up by type, since no pointer was kept when it was added to the layout.
        auto *pull = window.findChild<PullToRefresh *>();
        // The callback returns a coroutine that waits on a copy of m_gate, so the refresh stays
        // running until m_gate is answered below.
        pull->setOnRefresh([gate = m_gate] { return waitForGate(gate); });
        pull->refresh();
        save(&window, QStringLiteral("pull_to_refresh_refreshing"));
        // Answering the gate ends the refresh; QTRY_VERIFY keeps the event loop running so the
        // callback's coroutine can resume and finish.
        m_gate.answer(true);
        QTRY_VERIFY(!pull->isRefreshing());

        // Three message bars in turn, each grabbed right after it is shown.
        MessageBar::showText(list, QStringLiteral("Store URL copied to clipboard"));
        save(&window, QStringLiteral("message_bar_plain"));
        MessageBar::showSuccess(list, QStringLiteral("Card removed"));
        save(&window, QStringLiteral("message_bar_success"));
        MessageBar::showFailure(list, QStringLiteral("Top-up amount must be at least $5"));
        save(&window, QStringLiteral("message_bar_failure"));
        // The bar still on screen is found through the window and dismissed so it does not cover
        // the dialog shot.
        MessageBar::current(&window)->dismiss();

        auto *dialog = new Dialog(list);
        dialog->setTitle(QStringLiteral("Delete Card"));
        dialog->setText(QStringLiteral("Remove this card ending in 4242?"));
        dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        dialog->addAnswerButton(QStringLiteral("Delete Card"), true, Dialog::ButtonKind::Destructive);
        // open returns the pending answer; done(false) after the shot answers as Cancel would, and
        // waitFor runs the event loop until that answer is delivered.
        auto answer = dialog->open();
        save(&window, QStringLiteral("dialog"));
        dialog->done(false);
        QCoro::waitFor(answer);

        // Sheet content is a title and an eight-row currency list, which is also handed to the
        // sheet as its scroll area.
        auto *sheet = new BottomSheet(list);
        auto *content = new QWidget;
        auto *cl = new QVBoxLayout(content);
        auto *title = new QLabel(QStringLiteral("Select Currency"));
        title->setFont(AppTheme::darkTheme().font(18, QFont::DemiBold));
        cl->addWidget(title);
        auto *rows = new QListView;
        auto *model = new QStandardItemModel(rows);
        for (const char *c : {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "INR"})
            model->appendRow(new QStandardItem(QString::fromLatin1(c)));
        rows->setModel(model);
        cl->addWidget(rows);
        sheet->setContent(content);
        sheet->setDraggable(0.6, 0.3, 0.85);
        sheet->setScrollArea(rows);
        auto sheetAnswer = sheet->open();
        save(&window, QStringLiteral("bottom_sheet"));
        // dismiss closes the sheet, and waitFor collects its answer before the stack-owned window
        // is destroyed at the end of the slot.
        sheet->dismiss();
        QCoro::waitFor(sheetAnswer);
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order,
// initTestCase first.
QTEST_MAIN(GalleryTest)
#include "gallery.moc"
