#include "panel/guides/donation_panel.h"

#include <filesystem>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/config.h"
#include "common/paths.h"
#include "panel/guides/donation_policy.h"
#include "panel/notices/dialog_answers.h"
#include "panel/shell/settings.h"
#include "panel/support/panel_fixture.h"
#include "phrases/phrase_images.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;
using quillet::testing::TempHome;

class DonationPanelTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        settings = Settings(config::load_config());
        notices = std::make_unique<Notices>(root.get());
        donation = std::make_unique<DonationPanel>(root.get(), *notices, settings);
    }

    void TearDown() override
    {
        // The panel was given *notices, so it goes first, and both go before the base class takes
        // down the fixture.
        donation.reset();
        notices.reset();
        PanelFixture::TearDown();
    }

    // Writes a square black picture where the panel looks for its code. A failed ASSERT ends only
    // this helper, not the test that called it.
    void put_qr_picture() const
    {
        const auto file = paths::app_resource_path(DONATION_QR_RELATIVE_PATH);
        std::filesystem::create_directories(file.parent_path());
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::black);
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    }

    // ASSERT cannot be used in a function that returns a value, so a null window is only recorded
    // here and callers must check the pointer before using it.
    DonationWindow* open()
    {
        donation->show_donation_panel();
        DonationWindow* window = donation->window();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Searches all descendants and gives null when none has both this name and type T, which tests
    // also use to show that a part is absent.
    template <typename T = QWidget> T* part(QWidget* window, const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    bool root_on_top() const { return root->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    TempHome home;  // before the fixture's configuration is loaded
    Settings settings;
    std::unique_ptr<Notices> notices;
    std::unique_ptr<DonationPanel> donation;
};

TEST_F(DonationPanelTest, OpensModalOverThePanelWithTheStoredStatusAndTheQrCode)
{
    put_qr_picture();
    Json values = config::defaults();
    values["donation_profile"] = Json { { "tier", "under_10" }, { "last_prompted_at", "2024-02-15" } };
    settings = Settings(values);
    DonationWindow* window = open();
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("支持作者"));
    // 360 x 660, or taller where this platform's fonts need it.
    EXPECT_EQ(window->width(), 360);
    EXPECT_GE(window->height(), 660);
    EXPECT_EQ(window->geometry().center(), root->geometry().center());
    EXPECT_FALSE(root_on_top());
    EXPECT_EQ(part<QLabel>(window, "donation_status")->text(),
        QStringLiteral("已支持（10元以下） · 下次约 2024-03-15 提醒"));
    auto* qr = part<QLabel>(window, "donation_qr");
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->isVisible());
    EXPECT_EQ(qr->pixmap().size(), QSize(240, 328));
    EXPECT_EQ(part(window, "donation_qr_error"), nullptr);
    // Nothing is cut or overlaps: the code lies whole inside its card, above the hint, and the
    // last button ends inside the window.
    auto bottom = [&](QWidget* widget) { return widget->mapTo(window, QPoint(0, widget->height())).y(); };
    auto top = [&](QWidget* widget) { return widget->mapTo(window, QPoint(0, 0)).y(); };
    QWidget* card = part(window, "donation_card");
    EXPECT_LE(bottom(qr), bottom(card) - 14);
    EXPECT_LE(bottom(card), top(part(window, "donation_hint")));
    EXPECT_LE(bottom(part(window, "donation_done")), window->height() - 16);
}

TEST_F(DonationPanelTest, WithoutThePictureTheCardSaysSoAndTheButtonsStillWork)
{
    DonationWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* error = part<QLabel>(window, "donation_qr_error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("收款码加载失败"));
    EXPECT_EQ(part(window, "donation_qr"), nullptr);
    EXPECT_EQ(
        part<QLabel>(window, "donation_status")->text(), QStringLiteral("免费使用中 · 每 10 次发送提醒一次"));

    QTest::mouseClick(part<QPushButton>(window, "donation_under_10"), Qt::LeftButton);
    EXPECT_EQ(settings.donation_profile()["tier"], "under_10");
}

TEST_F(DonationPanelTest, EveryWayOfClosingPutsThePanelBackOnTop)
{
    enum class Way { close_button, done_button, window_close };
    // One panel serves all three rounds, so this also shows that the window can be opened again
    // after each way of closing.
    for (const Way way : { Way::close_button, Way::done_button, Way::window_close }) {
        SCOPED_TRACE(static_cast<int>(way));
        DonationWindow* window = open();
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(root_on_top());
        switch (way) {
        case Way::close_button:
            QTest::mouseClick(part<QPushButton>(window, "dialog_close"), Qt::LeftButton);
            break;
        case Way::done_button:
            QTest::mouseClick(part<QPushButton>(window, "donation_done"), Qt::LeftButton);
            break;
        case Way::window_close:
            window->close();
            break;
        }
        // The pointer is read after closing, so closing must hide the window without deleting it
        // at once, even though the panel has already let go of it.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(donation->window(), nullptr);
        EXPECT_TRUE(root_on_top());
        EXPECT_EQ(config::load_config()["donation_profile"], Json());
    }
}

TEST_F(DonationPanelTest, RegisteringStoresTheTierClosesTheWindowAndSaysSo)
{
    DonationWindow* window = open();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(part<QPushButton>(window, "donation_at_least_10"), Qt::LeftButton);

    const QString today = clock::now().date().toString(Qt::ISODate);
    EXPECT_EQ(settings.donation_profile()["tier"], "at_least_10");
    EXPECT_EQ(settings.donation_profile()["registered_at"], today.toStdString());
    EXPECT_EQ(config::load_config()["donation_profile"], settings.donation_profile());
    EXPECT_EQ(donation->window(), nullptr);
    EXPECT_TRUE(root_on_top());
    auto* toast = qobject_cast<QLabel*>(notices->current_toast());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text().trimmed(), QStringLiteral("已记录支持状态，每月提醒一次"));
}

TEST_F(DonationPanelTest, AFailedRegistrationWarnsAndKeepsTheWindowOpen)
{
    std::filesystem::create_directories(paths::config_file());
    queue_dialog_answer({});
    DonationWindow* window = open();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(part<QPushButton>(window, "donation_under_10"), Qt::LeftButton);

    const auto dialogs = answered_dialogs();
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0].message, QStringLiteral("支持状态保存失败，请稍后再试"));
    EXPECT_EQ(donation->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(notices->current_toast(), nullptr);
    EXPECT_EQ(settings.donation_profile()["tier"], "under_10");
}

TEST_F(DonationPanelTest, AReminderDueWhileTheWindowIsOpenOpensNoSecondOne)
{
    DonationWindow* window = open();
    donation->show_donation_panel();
    EXPECT_EQ(donation->window(), window);
    int shown = 0;
    // Hidden windows awaiting deletion can still be listed among the top-level widgets, so only
    // visible ones count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += qobject_cast<DonationWindow*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(DonationPanelTest, AReminderOpensTheWindowAfterItsDelay)
{
    donation->show_donation_panel_later();
    EXPECT_EQ(donation->window(), nullptr);
    // The wait keeps processing events, without which the delayed opening could not run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return donation->window() != nullptr; }));
}

// The build copies the picture beside the executables, where development mode looks for it.
TEST(DonationAsset, TheShippedPictureIsFoundBesideTheExecutables)
{
    const paths::Locations here = paths::detect(QCoreApplication::applicationDirPath().toStdString());
    const auto file = here.resource_dir / DONATION_QR_RELATIVE_PATH;
    // A null image would mean that the file is absent or cannot be decoded, so this covers both.
    EXPECT_FALSE(phrases::make_contained_image(file.string(), QSize(240, 328)).isNull()) << file;
}

}  // namespace
}  // namespace quillet::panel
