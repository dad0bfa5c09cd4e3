// Drops on the file list as real drag events on its viewport (offscreen platform).

#include "gui/WindowFixture.h"

#include "ui/ReportListView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway::testing {
namespace {

// Each test starts with the loaded window shown and exposed, so drag events reach a laid-out
// viewport.
class DropTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(tree.isValid());
        MainWindow& w = LoadedWindow();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Item views take drag and drop events on their viewport, so every event is sent there rather
    // than to the list widget itself.
    QWidget* Target() { return Window().fileList()->viewport(); }

    // Drags `data` over the list: whether the list accepts it, and with which action.
    // The source offers `offered`; Shift makes it propose a move.
    std::pair<bool, Qt::DropAction>
    DragOver(const QMimeData& data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPoint at(20, 20);
        // Enter and move share the offered actions and modifiers; the move lands 5 pixels further
        // on, where Drop later releases.
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(Target(), &enter);
        QDragMoveEvent move(at + QPoint(5, 5), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(Target(), &move);
        // A list that accepts on entering but refuses on moving, or the reverse, fails here.
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        return {move.isAccepted(), move.dropAction()};
    }
    // Whether the list took the drop, and the action it answered.
    std::pair<bool, Qt::DropAction> Drop(const QMimeData& data,
                                         Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                                         Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QDropEvent drop(QPointF(25, 25), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(Target(), &drop);
        return {drop.isAccepted(), drop.dropAction()};
    }
    // One URL per path, in the given order; the paths are not checked to exist.
    static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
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
    // The mixed payload is refused as a whole even though its first item is a local folder, and an
    // empty URL list is refused too.
    for (const QMimeData* data : {text.get(), web.get(), mixed.get(), none.get()}) {
        EXPECT_FALSE(DragOver(*data).first) << qPrintable(data->formats().join(','));
        // The drop is sent after each refusal anyway, to show it adds no row either.
        Drop(*data);
    }
    EXPECT_EQ(Rows(), QStringList());
}

// The list only records paths: a source that proposes a move gets a copy answered, so it never
// deletes what it dragged here.
TEST_F(DropTest, TheListAnswersCopyOrLinkAndNeverMove) {
    WriteFile(tree.filePath("photo.jpg"), {});
    const auto files = Files({tree.filePath("photo.jpg")});
    {
        // Confirms that Shift, with copy and move offered, makes the source propose a move, so the
        // first case below really answers a move proposal.
        QDragMoveEvent proposed(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, files.get(),
                                Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_EQ(proposed.proposedAction(), Qt::MoveAction) << "the source proposes a move";
    }
    // Copy wins whenever it is offered, even under Shift or Alt; with only move and link offered
    // the list answers link; with move alone it refuses and the action is IgnoreAction.
    struct Case {
        Qt::DropActions offered;
        Qt::KeyboardModifiers keys;
        bool taken;
        Qt::DropAction answer;
    } const cases[] = {
        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true, Qt::CopyAction},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::AltModifier, true, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier, true, Qt::LinkAction},
        {Qt::MoveAction, Qt::ShiftModifier, false, Qt::IgnoreAction},
    };
    // Every taken drop adds the same file once more, so rows are not deduplicated: three taken
    // cases leave three rows.
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offered));
        const auto over = DragOver(*files, c.offered, c.keys);
        EXPECT_EQ(over.first, c.taken);
        if (c.taken) {
            EXPECT_EQ(over.second, c.answer);
        }
        const auto drop = Drop(*files, c.offered, c.keys);
        EXPECT_EQ(drop.first, c.taken);
        if (c.taken) {
            EXPECT_EQ(drop.second, c.answer);
        }
        rows += c.taken ? 1 : 0;
        EXPECT_EQ(Rows().size(), rows);
    }
}

TEST_F(DropTest, AnItemWhosePathIsNotUtf8IsLeftOutNotTurnedIntoAnotherPath) {
    const QByteArray bad = QFile::encodeName(tree.path()) + "/caf\xe9"
                                                            "dir";
    ASSERT_EQ(::mkdir(bad.constData(), 0755), 0);
    ::close(::open((bad + "/a.jpg").constData(), O_CREAT | O_WRONLY, 0644));
    WriteFile(tree.filePath("plain.jpg"), {});
    auto data = std::make_unique<QMimeData>();
    // toPercentEncoding keeps the slashes and escapes the raw byte, so the URL carries the path's
    // real bytes.
    data->setUrls({QUrl::fromEncoded("file://" + bad.toPercentEncoding("/")),
                   QUrl::fromLocalFile(tree.filePath("plain.jpg"))});
    // Decoded to text, the byte becomes U+FFFD, giving a path that names some other file or none;
    // the list must leave this item out rather than use that path.
    ASSERT_TRUE(data->urls()[0].toLocalFile().contains(QChar(0xFFFD)));
    // The drag is still accepted as a list of local files; only the bad item's row is missing
    // after the drop.
    ASSERT_TRUE(DragOver(*data).first);
    Drop(*data);
    EXPECT_EQ(Rows(), QStringList({tree.filePath("plain.jpg")}));
    ::unlink((bad + "/a.jpg").constData());
    ::rmdir(bad.constData());
}

TEST_F(DropTest, ItemsAreHandledInTheirOrderFilesAsTheyAreFoldersScanned) {
    for (const char* file :
         {"one/a.jpg", "one/b.txt", "one/~skip.jpg", "one/.writable-hidden", "one/sub/c.png",
          "two/d.jpg", "loose/~tilde.txt", "loose/.hidden-writable"})
        WriteFile(tree.filePath(file), {});
    const QString one = tree.filePath("one"), two = tree.filePath("two");
    // A doubled slash and a file that does not exist; the expected row is whatever QUrl hands back
    // for it, so the path is appended unchecked.
    const QString missing = tree.filePath("gone//missing.jpg");
    // Set beforehand so the last checks show a drop leaves both settings as they were.
    settings.SetExtension("jpg");
    settings.SetLastFolder("/somewhere");

    std::optional<PointerState> during;
    // The timer can fire only if the event loop turns while the drop is handled; if it never
    // fires, `during` stays empty and the pointer check fails.
    QTimer::singleShot(0, &Window(), [&] { during = Window().Pointer(); });
    // A file is appended as it came (no test, no repair), even twice; each folder once.
    const auto data = Files({two, tree.filePath("loose/~tilde.txt"), one + "/", missing,
                             tree.filePath("loose/.hidden-writable"), missing});
    ASSERT_TRUE(DragOver(*data).first);
    Drop(*data);
    // A folder's rows stand where the folder was dropped. Its scan leaves out "~skip.jpg" and
    // ".writable-hidden" and ignores the stored "jpg", keeping b.txt and c.png, while dropped
    // files with the same kinds of name are kept.
    EXPECT_EQ(Rows(), QStringList({two + "/d.jpg", tree.filePath("loose/~tilde.txt"),
                                   one + "/a.jpg", one + "/b.txt", one + "/sub/c.png",
                                   QUrl::fromLocalFile(missing).toLocalFile(),
                                   tree.filePath("loose/.hidden-writable"),
                                   QUrl::fromLocalFile(missing).toLocalFile()}));
    EXPECT_EQ(during, PointerState::Default) << "a drop shows no busy pointer";
    EXPECT_EQ(settings.Extension(), "jpg");
    EXPECT_EQ(settings.LastFolder(), "/somewhere");
    // Unlike the Add Folder button, a drop shows no box, asks for no extension and opens no
    // picker.
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.inputCalls.empty() &&
                fileDialogs.folderCalls.empty());
}

} // namespace
} // namespace fennaway::testing
