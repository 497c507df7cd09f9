#pragma once
// What the command and drag tests share: a shown frame that records the drive operation
// messages its panes post, one or two panes in a splitter over one document, and the user's
// mouse and keys.
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"
#include "platform/ui/document.h"
#include "platform/ui/posted_message.h"

namespace tree_test {

// The main frame's stand-in, a frame of the kit without commands of its own (the panes' context
// menus route through it): it hears WM_USER+11 and +12 with their drive index.
class Mailbox : public platform::ui::DocumentFrame {
public:
    Mailbox() { setCentralWidget(client); }
    QWidget* client = new QWidget;
    std::vector<std::pair<unsigned, int>> posted;
    std::vector<std::pair<unsigned, int>> Brackets() const { return posted; }

protected:
    bool event(QEvent* event) override {
        if (const auto* message = dynamic_cast<const platform::ui::PostedMessage*>(event)) {
            posted.emplace_back(message->message() - platform::ui::WM_USER, int(message->wparam()));
            return true;
        }
        return DocumentFrame::event(event);
    }
};

// Panes of type View side by side in a splitter of a shown window, over one document.
template <typename View = CDriveViewEx>
struct Panes {
    QApplication& app = App();
    CTravanDoc document;
    Mailbox window;
    QSplitter* splitter = new QSplitter;
    std::vector<View*> views;

    Panes(const FakePc& pc, std::vector<uint32_t> flags) {
        auto* layout = new QVBoxLayout(window.client);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        window.SetDocument(&document);
        for (uint32_t f : flags) {
            auto* view = new View;
            view->SetViewFlags(f);
            view->SetDriveSources(pc.sources);
            view->AttachDocument(&document);
            splitter->addWidget(view);
            views.push_back(view);
        }
        window.resize(300 * int(flags.size()) + 10, 400);
        for (View* view : views) view->OnInitialUpdate();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        views.front()->setFocus();
        Pump(20);
    }
    View& operator[](size_t i) { return *views[i]; }
};

// The user's mouse, through the window as the window system delivers it (so the mouse grab of
// a drag decides which pane hears it). Points are in `widget`'s coordinates.
inline QWindow* WindowOf(QWidget* widget) {
    return widget->window()->windowHandle();
}
inline QPoint InWindow(QWidget* widget, QPoint point) {
    return widget->mapTo(widget->window(), point);
}
inline void Press(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(WindowOf(widget), button, {}, InWindow(widget, point));
}
inline void Release(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(WindowOf(widget), button, {}, InWindow(widget, point));
}
inline void MoveTo(QWidget* widget, QPoint point) {
    QTest::mouseMove(WindowOf(widget), InWindow(widget, point));
}

// Where an item is drawn in its view's viewport.
inline QPoint At(CDriveViewEx& view, QTreeWidgetItem* item) {
    view.scrollToItem(item);
    return view.visualItemRect(item).center();
}

}  // namespace tree_test
