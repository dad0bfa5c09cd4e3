// Drops on the file list as real drag events on its viewport (offscreen platform).

#include "gui/FormFixture.h"

#include "ui/ReportListView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace fennaway::testing {
namespace {

class DropTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(tree.isValid());
        Form1& w = LoadedForm();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    QWidget* Target() { return Form().ListView1()->viewport(); }

    // Drags `data` over the list: whether the list accepts it, and with which action.
    std::pair<bool, Qt::DropAction> DragOver(const QMimeData& data) {
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Target(), &enter);
        QDragMoveEvent move(at + QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target(), &move);
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        return {move.isAccepted(), move.dropAction()};
    }
    void Drop(const QMimeData& data) {
        QDropEvent drop(QPointF(25, 25), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Target(), &drop);
    }
    static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Form().FileListModel().RowCount(); ++i)
            rows << Form().FileListModel().Text(i);
        return rows;
    }
    QTemporaryDir tree;
};

TEST_F(DropTest, AnythingButLocalFilesIsRefusedWhileDraggingAndAddsNothing) {
    const auto text = std::make_unique<QMimeData>();
    text->setText(tree.path());
    const auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl("https://example.org/a.jpg")});
    const auto mixed = std::make_unique<QMimeData>();
    mixed->setUrls({QUrl::fromLocalFile(tree.path()), QUrl("https://example.org/a.jpg")});
    const auto none = std::make_unique<QMimeData>();
    none->setUrls({});
    for (const QMimeData* data : {text.get(), web.get(), mixed.get(), none.get()}) {
        EXPECT_FALSE(DragOver(*data).first) << qPrintable(data->formats().join(','));
        Drop(*data);
    }
    EXPECT_EQ(Rows(), QStringList());

    // Files are taken with the action the source proposed.
    const auto files = Files({tree.path()});
    EXPECT_EQ(DragOver(*files), std::make_pair(true, Qt::CopyAction));
}

TEST_F(DropTest, ItemsAreHandledInTheirOrderFilesAsTheyAreFoldersScanned) {
    for (const char* file :
         {"one/a.jpg", "one/b.txt", "one/~skip.jpg", "one/.writable-hidden", "one/sub/c.png",
          "two/d.jpg", "loose/~tilde.txt", "loose/.hidden-writable"})
        WriteFile(tree.filePath(file), {});
    const QString one = tree.filePath("one"), two = tree.filePath("two");
    const QString missing = tree.filePath("gone//missing.jpg");
    settings.Write("Extension", "jpg");
    settings.Write("LastFolder", "/somewhere");

    std::optional<PointerState> during;
    QTimer::singleShot(0, &Form(), [&] { during = Form().Pointer(); });
    // A file is appended as it came (no test, no repair), even twice; each folder once.
    const auto data = Files({two, tree.filePath("loose/~tilde.txt"), one + "/", missing,
                             tree.filePath("loose/.hidden-writable"), missing});
    ASSERT_TRUE(DragOver(*data).first);
    Drop(*data);
    EXPECT_EQ(Rows(), QStringList({two + "/d.jpg", tree.filePath("loose/~tilde.txt"),
                                   one + "/a.jpg", one + "/b.txt", one + "/sub/c.png",
                                   QUrl::fromLocalFile(missing).toLocalFile(),
                                   tree.filePath("loose/.hidden-writable"),
                                   QUrl::fromLocalFile(missing).toLocalFile()}));
    EXPECT_EQ(during, PointerState::Default) << "a drop shows no busy pointer";
    EXPECT_EQ(settings.Read("Extension", ""), "jpg");
    EXPECT_EQ(settings.Read("LastFolder", ""), "/somewhere");
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.inputCalls.empty() &&
                fileDialogs.folderCalls.empty());
}

} // namespace
} // namespace fennaway::testing
