#pragma once

// A spreadsheet program in memory: every call is logged in order, cells land in a map, and
// any call can be made to fail.

#include "platform/Spreadsheet.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fennaway::testing {

class FakeSpreadsheet final : public Spreadsheet {
public:
    using Cell = std::pair<int, int>; // row, column

    // Start fails on every call (no spreadsheet program installed).
    bool missing = false;
    // The Start call (1-based) from which on Start fails: installed, but it cannot be started.
    int failStartFrom = 0;
    bool failAddWorkbook = false;
    int failCellNumber = 0; // the n-th SetCellText fails (1-based), 0: none
    int sheetRows = 1048576;
    // Runs after every logged call, e.g. to look at the window or change the list.
    std::function<void(const QString& call)> onCall;

    std::vector<QString> log; // "start", "release", "workbook", "cell", "fit", "visible"
    std::map<Cell, QString> cells;
    std::vector<Cell> cellOrder;

    std::unique_ptr<SpreadsheetApplication> Start() override {
        ++starts_;
        Log(QStringLiteral("start"));
        if (missing || (failStartFrom > 0 && starts_ >= failStartFrom))
            throw std::runtime_error("ActiveX component can't create object");
        return std::make_unique<Application>(*this);
    }

private:
    class Application final : public SpreadsheetApplication {
    public:
        explicit Application(FakeSpreadsheet& owner) : owner_(owner) {}
        ~Application() override { owner_.Log(QStringLiteral("release")); }
        void AddWorkbook() override {
            owner_.Log(QStringLiteral("workbook"));
            if (owner_.failAddWorkbook)
                throw std::runtime_error("Cannot create a workbook");
        }
        int SheetRows() const override { return owner_.sheetRows; }
        void SetCellText(int row, int column, const QString& text) override {
            ++cellCalls_;
            owner_.cells[{row, column}] = text;
            owner_.cellOrder.emplace_back(row, column);
            owner_.Log(QStringLiteral("cell"));
            if (cellCalls_ == owner_.failCellNumber)
                throw std::runtime_error("Disk full");
        }
        void FitColumns() override { owner_.Log(QStringLiteral("fit")); }
        void MakeVisible() override { owner_.Log(QStringLiteral("visible")); }

    private:
        FakeSpreadsheet& owner_;
        int cellCalls_ = 0;
    };

    void Log(const QString& call) {
        log.push_back(call);
        if (onCall)
            onCall(call);
    }

    int starts_ = 0;
};

} // namespace fennaway::testing
