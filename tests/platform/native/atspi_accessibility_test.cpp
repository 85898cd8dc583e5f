// AtspiAccessibility against real programs: a Qt window exporting its tree over the real AT-SPI
// bus of a private X11 desktop, read the way the adapters read it.
#include "platform/native/atspi/accessibility_switch.h"
#include "platform/native/atspi/atspi_accessibility.h"

#include <csignal>
#include <deque>

#include <gtest/gtest.h>

#include "platform/native/atspi_test_window.h"
#include "platform/native/desktop_session.h"

namespace quillet::platform {

namespace {

using testing::DesktopSession;
using testing::wait_until;

// One element as it was when walk read it. The role is empty if it could not be read, while value
// and title stay nullopt when the element gives no text for them.
struct Seen {
    AXElement element;
    std::string role;
    std::optional<std::string> value;
    std::optional<std::string> title;
};

// Shares one private desktop, one connection and one test window among its tests, which read the
// tree through the helpers below. Tests that stop or end a program start their own with
// start_window, so that the shared window stays usable.
class AtspiTest : public ::testing::Test {
protected:
    // libatspi connects once per process, so the whole suite shares one desktop and its bus.
    static void SetUpTestSuite()
    {
        // The suite owns this pointer until TearDownTestSuite deletes it.
        session_ = new DesktopSession({ .accessibility_bus = true });
        if (session_->problem().empty()) {
            const QProcess* window = start_window();
            // A pid of 0 records that no window came up; SetUp turns that into a failure.
            window_pid_ = window != nullptr ? window->processId() : 0;
        }
    }

    static void TearDownTestSuite()
    {
        delete session_;
        session_ = nullptr;
    }

    void SetUp() override
    {
        // A desktop that cannot be set up skips the test, whereas a window that does not appear on
        // a working desktop fails it. In either case the test body does not run.
        if (!session_->problem().empty())
            GTEST_SKIP() << session_->problem();
        ASSERT_NE(window_pid_, 0) << "the test window did not show its tree";
    }

    // Starts another test window; the process once its window is on the bus, else nullptr.
    static QProcess* start_window()
    {
        // The xcb platform puts the window on an X11 display, and the second variable makes Qt
        // export its tree even while the desktop's accessibility switch is off.
        QProcess* process = session_->start(QStringLiteral(QUILLET_ATSPI_TEST_WINDOW), {},
            { QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1") });
        if (process == nullptr)
            return nullptr;
        const AXElement app = ax_.create_application_element(process->processId());
        // A started process is not enough: its tree reaches the bus some time later, so the window
        // list is polled until it is no longer empty.
        const bool shown = wait_until([&] { return !elements(app, AX_WINDOWS).empty(); }, 20000);
        return shown ? process : nullptr;
    }

    // An attribute that gives no list of elements comes out as an empty list, so a failed read
    // looks the same as no children. Tests about errors therefore call ax_ directly.
    static std::vector<AXElement> elements(const AXElement& element, const char* attribute)
    {
        return as_elements(ax_.copy_attribute_value(element, attribute).value)
            .value_or(std::vector<AXElement> {});
    }

    static std::optional<std::string> text(const AXElement& element, const char* attribute)
    {
        return as_string(ax_.copy_attribute_value(element, attribute).value);
    }

    // Every element under `root`, breadth first, with its role, value and title.
    static std::vector<Seen> walk(const AXElement& root)
    {
        std::vector<Seen> seen;
        std::deque<AXElement> queue { root };
        while (!queue.empty()) {
            // Copied, because pop_front destroys the queue's own element.
            const AXElement at = queue.front();
            queue.pop_front();
            seen.push_back({ at, text(at, AX_ROLE).value_or(""), text(at, AX_VALUE), text(at, AX_TITLE) });
            // Nothing records which elements were visited, so the walk ends only if the children
            // form a tree without cycles.
            for (const AXElement& child : elements(at, AX_CHILDREN))
                queue.push_back(child);
        }
        return seen;
    }

    // Returns a copy, so the result outlives a temporary list such as walk(window_app()). With the
    // list in breadth-first order, the match is one nearest the root.
    static std::optional<Seen> first_with_role(const std::vector<Seen>& seen, const std::string& role)
    {
        for (const Seen& s : seen) {
            if (s.role == role)
                return s;
        }
        return std::nullopt;
    }

    // Made anew from the pid on each call; no element is kept between tests.
    static AXElement window_app() { return ax_.create_application_element(window_pid_); }

    static inline DesktopSession* session_ = nullptr;
    static inline AtspiAccessibility ax_;
    static inline std::int64_t window_pid_ = 0;
};

// "去开启" of the permission guide on this desktop: the switch programs read when they start.
TEST_F(AtspiTest, RequestingAccessibilityTurnsTheDesktopSwitchOn)
{
    // The switch has to be off at the start, so no earlier step may turn it on. The test window
    // does not need it, as its environment makes it export its tree anyway.
    ASSERT_EQ(desktop_accessibility_enabled(), false);
    EXPECT_TRUE(enable_desktop_accessibility());
    EXPECT_EQ(desktop_accessibility_enabled(), true);
}

TEST_F(AtspiTest, ApplicationElementListsItsWindow)
{
    const AXElement app = window_app();
    EXPECT_EQ(text(app, AX_ROLE), "AXApplication");
    const std::vector<AXElement> windows = elements(app, AX_WINDOWS);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(text(windows[0], AX_ROLE), "AXWindow");
    EXPECT_EQ(text(windows[0], AX_TITLE), testing::ATSPI_WINDOW_TITLE);
    // The same window reached through AXChildren is the same element.
    const std::vector<AXElement> children = elements(app, AX_CHILDREN);
    // Elements have to compare equal by what they refer to, whichever attribute led to them.
    EXPECT_NE(std::find(children.begin(), children.end(), windows[0]), children.end());
    EXPECT_TRUE(ax_.bus_reachable());
}

TEST_F(AtspiTest, TreeHoldsEachWidgetWithItsRoleAndValue)
{
    const std::vector<Seen> seen = walk(window_app());
    struct Case {
        const char* role;
        std::optional<std::string> value;
        std::optional<std::string> title;
    };
    // A nullopt here means that the value or title is not checked, not that it has to be missing.
    // AXTable, for example, is looked for by role alone.
    const Case cases[] = {
        { "AXTextArea", testing::ATSPI_INPUT_TEXT, std::nullopt },
        { "AXTextField", testing::ATSPI_LINE_TEXT, std::nullopt },
        { "AXStaticText", testing::ATSPI_LABEL_TEXT, std::nullopt },
        { "AXStaticText", testing::ATSPI_HISTORY_TEXT, std::nullopt },
        { "AXButton", std::nullopt, testing::ATSPI_BUTTON_TITLE },
        { "AXCell", std::nullopt, testing::ATSPI_CELL_TEXT },
        { "AXTable", std::nullopt, std::nullopt },
        { "AXWindow", std::nullopt, testing::ATSPI_WINDOW_TITLE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.value.value_or("") + c.title.value_or(""));
        // One element has to match on all points at once; a role found on one element and a text
        // on another do not count.
        const bool found = std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
            return s.role == c.role && (!c.value || s.value == c.value) && (!c.title || s.title == c.title);
        });
        EXPECT_TRUE(found);
    }
}

TEST_F(AtspiTest, ListHoldsItsRowsInOrder)
{
    const std::optional<Seen> list = first_with_role(walk(window_app()), "AXList");
    ASSERT_TRUE(list);
    std::vector<std::string> rows;
    for (const AXElement& child : elements(list->element, AX_CHILDREN)) {
        // Children with other roles are passed over, so only the rows and their order are
        // compared.
        if (text(child, AX_ROLE) == "AXRow")
            rows.push_back(text(child, AX_TITLE).value_or(""));
    }
    EXPECT_EQ(rows, std::vector<std::string>(std::begin(testing::ATSPI_ROWS), std::end(testing::ATSPI_ROWS)));
}

TEST_F(AtspiTest, WidgetsLieInsideTheWindowFrame)
{
    const std::vector<Seen> seen = walk(window_app());
    const std::optional<Seen> window = first_with_role(seen, "AXWindow");
    ASSERT_TRUE(window);
    const auto origin = as_point(ax_.copy_attribute_value(window->element, AX_POSITION).value);
    const auto size = as_size(ax_.copy_attribute_value(window->element, AX_SIZE).value);
    ASSERT_TRUE(origin && size);
    EXPECT_GT(size->width, 0);
    // Position and size are separate attributes, joined here into one rectangle to test the
    // widgets against.
    const RectF frame { origin->x, origin->y, size->width, size->height };
    for (const char* role : { "AXTextArea", "AXTextField", "AXStaticText", "AXList", "AXButton" }) {
        SCOPED_TRACE(role);
        const std::optional<Seen> widget = first_with_role(seen, role);
        ASSERT_TRUE(widget);
        const auto at = as_point(ax_.copy_attribute_value(widget->element, AX_POSITION).value);
        const auto extent = as_size(ax_.copy_attribute_value(widget->element, AX_SIZE).value);
        ASSERT_TRUE(at && extent);
        EXPECT_GT(extent->width, 0);
        EXPECT_GT(extent->height, 0);
        EXPECT_TRUE(frame.contains(*at));
        // With the top left corner checked above, the bottom right one is enough to place the
        // whole widget inside the frame.
        EXPECT_TRUE(frame.contains({ at->x + extent->width, at->y + extent->height }));
    }
}

TEST_F(AtspiTest, FocusingTheLineEditGivesItKeyboardFocus)
{
    const std::optional<Seen> line = first_with_role(walk(window_app()), "AXTextField");
    ASSERT_TRUE(line);
    // The line edit must not have focus yet, or the check after the request would prove nothing.
    EXPECT_EQ(as_bool(ax_.copy_attribute_value(line->element, AX_FOCUSED).value), false);
    EXPECT_EQ(ax_.set_attribute_value(line->element, AX_FOCUSED, true), AX_ERROR_SUCCESS);
    // Success only says that the request was accepted. The program handles it in its own time, so
    // the focus is polled for.
    EXPECT_TRUE(wait_until(
        [&] { return as_bool(ax_.copy_attribute_value(line->element, AX_FOCUSED).value) == true; }));
}

// The inputs take text and the read-only history does not, though it holds text too.
TEST_F(AtspiTest, OnlyInputsHaveASettableValueAndAllAreEnabled)
{
    const std::vector<Seen> seen = walk(window_app());
    const struct {
        const char* role;
        std::string value;
        bool settable;
    } cases[] = {
        { "AXTextArea", testing::ATSPI_INPUT_TEXT, true },
        { "AXTextField", testing::ATSPI_LINE_TEXT, true },
        { "AXStaticText", testing::ATSPI_HISTORY_TEXT, false },
        { "AXStaticText", testing::ATSPI_LABEL_TEXT, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Role and value are matched together, because the label and the history are both
        // AXStaticText and the role alone would find only the first of them.
        const auto widget = std::find_if(
            seen.begin(), seen.end(), [&](const Seen& s) { return s.role == c.role && s.value == c.value; });
        ASSERT_NE(widget, seen.end());
        const AXResult settable = ax_.is_attribute_settable(widget->element, AX_VALUE);
        // Being read-only is an answer and not an error: the call succeeds and carries false.
        EXPECT_EQ(settable.error, AX_ERROR_SUCCESS);
        EXPECT_EQ(as_bool(settable.value), c.settable);
        EXPECT_EQ(as_bool(ax_.copy_attribute_value(widget->element, AX_ENABLED).value), true);
    }
}

TEST_F(AtspiTest, UnknownAttributesAreUnsupported)
{
    const std::vector<Seen> seen = walk(window_app());
    const std::optional<Seen> label = first_with_role(seen, "AXStaticText");
    ASSERT_TRUE(label);
    struct Case {
        AXElement element;
        const char* attribute;
    };
    // Each pair asks an element for something its kind does not offer, such as windows of a label
    // or a position of the application.
    const Case cases[] = { { window_app(), "AXSelectedText" }, { label->element, AX_WINDOWS },
        { label->element, AX_IDENTIFIER }, { window_app(), AX_POSITION } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(ax_.copy_attribute_value(c.element, c.attribute).error, AX_ERROR_ATTRIBUTE_UNSUPPORTED);
    }
    EXPECT_EQ(ax_.set_attribute_value(label->element, AX_VALUE, true), AX_ERROR_ATTRIBUTE_UNSUPPORTED);
    const std::optional<Seen> button = first_with_role(seen, "AXButton");
    ASSERT_TRUE(button);
    // A button does know AXValue but has none to give, which is a different error from an
    // unsupported attribute.
    EXPECT_EQ(ax_.copy_attribute_value(button->element, AX_VALUE).error, AX_ERROR_NO_VALUE);
}

TEST_F(AtspiTest, ProcessWithoutATreeGivesAnError)
{
    // This process runs but has no window and exports no tree.
    QProcess* sleeper = session_->start(QStringLiteral("/bin/sleep"), { QStringLiteral("60") });
    ASSERT_NE(sleeper, nullptr);
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished(5000));
    for (const std::int64_t pid : { sleeper->processId(), gone.processId() }) {
        SCOPED_TRACE(pid);
        // Making the element does not need a tree; the missing one shows up as an error at the
        // first read or write.
        const AXElement app = ax_.create_application_element(pid);
        EXPECT_EQ(ax_.copy_attribute_value(app, AX_ROLE).error, AX_ERROR_CANNOT_COMPLETE);
        EXPECT_EQ(ax_.copy_attribute_value(app, AX_WINDOWS).error, AX_ERROR_CANNOT_COMPLETE);
        EXPECT_EQ(ax_.set_attribute_value(app, AX_FOCUSED, true), AX_ERROR_CANNOT_COMPLETE);
    }
}

TEST_F(AtspiTest, StoppedProgramGivesAnErrorInsteadOfHanging)
{
    // A program of its own, since stopping the shared window would stall the other tests.
    const QProcess* window = start_window();
    ASSERT_NE(window, nullptr);
    const std::int64_t pid = window->processId();
    const AXElement app = ax_.create_application_element(pid);
    // Read while the program still runs, because a stopped one cannot list its windows.
    const std::vector<AXElement> windows = elements(app, AX_WINDOWS);
    ASSERT_FALSE(windows.empty());
    // SIGSTOP cannot be caught or ignored. The process stays alive but answers no calls, so each
    // read below has to give up by itself.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    // The errors are stored and compared only after SIGCONT, so the program is running again
    // before any check.
    const int window_read = ax_.copy_attribute_value(windows[0], AX_CHILDREN).error;
    const int app_read = ax_.copy_attribute_value(app, AX_WINDOWS).error;
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    EXPECT_EQ(window_read, AX_ERROR_CANNOT_COMPLETE);
    EXPECT_EQ(app_read, AX_ERROR_CANNOT_COMPLETE);
    // It answers again once it runs.
    EXPECT_TRUE(wait_until([&] { return !elements(app, AX_WINDOWS).empty(); }));
}

TEST_F(AtspiTest, ElementsOfAQuitProgramAreInvalid)
{
    QProcess* program = start_window();
    ASSERT_NE(program, nullptr);
    const AXElement app = ax_.create_application_element(program->processId());
    // The elements have to be collected before the program ends, as there is no tree to walk
    // afterwards.
    const std::vector<Seen> seen = walk(app);
    const std::optional<Seen> window = first_with_role(seen, "AXWindow");
    const std::optional<Seen> line = first_with_role(seen, "AXTextField");
    ASSERT_TRUE(window && line);
    program->terminate();
    // Waits for the exit, so that the reads below meet a program that is gone and not one still
    // shutting down.
    ASSERT_TRUE(program->waitForFinished(10000));
    for (const AXElement& element : { window->element, line->element }) {
        for (const char* attribute : { AX_ROLE, AX_VALUE, AX_CHILDREN, AX_POSITION, AX_FOCUSED }) {
            SCOPED_TRACE(attribute);
            // An element that once belonged to a tree reports that it is invalid, whichever
            // attribute is asked for, and setting its focus gives the same error.
            EXPECT_EQ(ax_.copy_attribute_value(element, attribute).error, AX_ERROR_INVALID_UI_ELEMENT);
        }
    }
    EXPECT_EQ(ax_.set_attribute_value(line->element, AX_FOCUSED, true), AX_ERROR_INVALID_UI_ELEMENT);
    // The application element stands for a pid and not for a place in the tree, so it gives the
    // error of a process without a tree.
    EXPECT_EQ(ax_.copy_attribute_value(app, AX_WINDOWS).error, AX_ERROR_CANNOT_COMPLETE);
}

}  // namespace

}  // namespace quillet::platform
