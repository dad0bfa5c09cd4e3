#include "platform/Spreadsheet.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fennaway {
namespace {

constexpr qint64 kStaleSeconds = 10 * 60;
const QString kWorkbookPattern = QStringLiteral("workbook-*.xlsx");

[[noreturn]] void Fail(const QString& description) {
    throw std::runtime_error(description.toStdString());
}

QString FolderFor(const QString& tempRoot) {
    const QString root = tempRoot.isEmpty() ? QDir::tempPath() : tempRoot;
#ifdef Q_OS_UNIX
    return root + QStringLiteral("/fennaway-workbooks-") + QString::number(::geteuid());
#else
    return root + QStringLiteral("/fennaway-workbooks");
#endif
}

// The folder is made for us alone; one that exists counts only when it is ours and closed to
// everyone else, since Calc is handed a path inside it.
bool IsPrivateFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
#else
    return QFileInfo(folder).isDir();
#endif
}

void EnsurePrivateFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        Fail(QStringLiteral("Cannot create the folder %1: %2")
                 .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
#else
    QDir().mkpath(folder);
#endif
    if (!IsPrivateFolder(folder))
        Fail(QStringLiteral("The folder %1 is not private to this user").arg(folder));
}

QString ErrorText(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

// Width in the units of a column: a character, two for the wide characters of East Asian
// scripts.
int DisplayWidth(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

void RemoveStaleWorkbooksIn(const QString& folder) {
    if (!IsPrivateFolder(folder))
        return; // not ours to clean
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    QDirIterator it(folder, {kWorkbookPattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.lastModified().toUTC() < limit)
            QFile::remove(info.filePath());
    }
}

class CalcApplication final : public SpreadsheetApplication {
public:
    CalcApplication(QString program, QString folder, CalcSpreadsheet::Launcher launcher)
        : program_(std::move(program)), folder_(std::move(folder)), launcher_(std::move(launcher)) {
    }

    ~CalcApplication() override { Discard(); }

    void AddWorkbook() override {
        Discard();
        const QString& folder = folder_;
        EnsurePrivateFolder(folder);
        RemoveStaleWorkbooksIn(folder);

        QTemporaryFile file(folder + QStringLiteral("/workbook-XXXXXX.xlsx"));
        file.setAutoRemove(false);
        if (!file.open()) // made 0600; libxlsxwriter later rewrites it in place
            Fail(QStringLiteral("Cannot create a workbook in %1: %2")
                     .arg(folder, file.errorString()));
        path_ = file.fileName();
        file.close();

        // Constant memory: each row goes to disk once the next begins, so a full sheet stays
        // small, and strings are stored in the cell (never parsed as formulas).
        QByteArray tmpdir = QFile::encodeName(folder);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        workbook_ = workbook_new_opt(QFile::encodeName(path_).constData(), &options);
        sheet_ = workbook_ ? workbook_add_worksheet(workbook_, nullptr) : nullptr;
        if (!sheet_) {
            Discard();
            Fail(QStringLiteral("Cannot create a workbook in %1").arg(folder));
        }
        widths_.clear();
        hasCells_ = false;
    }

    int SheetRows() const override { return LXW_ROW_MAX; }

    void SetCellText(int row, int column, const QString& text) override {
        if (!sheet_)
            Fail(QStringLiteral("No workbook is open"));
        if (row < 1 || row > LXW_ROW_MAX || column < 1 || column > LXW_COL_MAX)
            Fail(QStringLiteral("Cell (%1, %2) is outside the sheet").arg(row).arg(column));
        const lxw_error error = worksheet_write_string(sheet_, static_cast<lxw_row_t>(row - 1),
                                                       static_cast<lxw_col_t>(column - 1),
                                                       text.toUtf8().constData(), nullptr);
        if (error != LXW_NO_ERROR)
            Fail(ErrorText(error));
        hasCells_ = hasCells_ || !text.isEmpty(); // an empty text makes no cell
        const auto at = static_cast<std::size_t>(column - 1);
        if (widths_.size() <= at)
            widths_.resize(at + 1, 0);
        widths_[at] = std::max(widths_[at], DisplayWidth(text));
    }

    void FitColumns() override {
        if (!sheet_)
            Fail(QStringLiteral("No workbook is open"));
        for (std::size_t c = 0; c < widths_.size(); ++c) {
            if (widths_[c] == 0)
                continue; // an empty column keeps the default width
            // One character of margin; 255 is the widest column a sheet allows.
            const double width = std::min(255.0, widths_[c] + 1.0);
            const auto col = static_cast<lxw_col_t>(c);
            const lxw_error error = worksheet_set_column(sheet_, col, col, width, nullptr);
            if (error != LXW_NO_ERROR)
                Fail(ErrorText(error));
        }
    }

    void MakeVisible() override {
        if (!workbook_)
            Fail(QStringLiteral("No workbook is open"));
        // A sheet without a cell is written without its row file, which is left open.
        std::FILE* rowFile = hasCells_ ? nullptr : sheet_->optimize_tmpfile;
        const lxw_error error = workbook_close(workbook_);
        if (rowFile)
            std::fclose(rowFile);
        workbook_ = nullptr;
        sheet_ = nullptr;
        if (error != LXW_NO_ERROR) {
            QFile::remove(path_);
            Fail(QStringLiteral("Cannot write the workbook %1: %2").arg(path_, ErrorText(error)));
        }
        // -n opens the file as a template: a new untitled document, nothing tied to our file.
        if (!launcher_(program_, {QStringLiteral("--calc"), QStringLiteral("-n"), path_})) {
            QFile::remove(path_);
            Fail(QStringLiteral("Cannot start %1").arg(program_));
        }
        path_.clear(); // Calc reads it later; the stale-file sweep removes it
    }

private:
    void Discard() {
        // Freeing a workbook that was never closed leaves the sheet's row file open.
        if (sheet_ && sheet_->optimize_tmpfile) {
            std::fclose(sheet_->optimize_tmpfile);
            sheet_->optimize_tmpfile = nullptr;
        }
        if (workbook_)
            lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        sheet_ = nullptr;
        if (!path_.isEmpty())
            QFile::remove(path_);
        path_.clear();
    }

    QString program_;
    QString folder_;
    CalcSpreadsheet::Launcher launcher_;
    QString path_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<int> widths_;
    bool hasCells_ = false;
};

} // namespace

CalcSpreadsheet::CalcSpreadsheet() : CalcSpreadsheet(Options{}) {}

CalcSpreadsheet::CalcSpreadsheet(Options options)
    : folder_(FolderFor(options.tempRoot)), launcher_(std::move(options.launcher)) {
    if (!launcher_) {
        launcher_ = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
    RemoveStaleWorkbooks();
}

std::unique_ptr<SpreadsheetApplication> CalcSpreadsheet::Start() {
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (program.isEmpty())
        Fail(QStringLiteral("Cannot find soffice or libreoffice on PATH"));
    return std::make_unique<CalcApplication>(program, folder_, launcher_);
}

void CalcSpreadsheet::RemoveStaleWorkbooks() const {
    RemoveStaleWorkbooksIn(folder_);
}

} // namespace fennaway
