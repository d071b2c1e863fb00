#pragma once

#include <QHash>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

#include "console/data/Responses.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridLayout.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace vantrel::grid {
class DataGrid;
}

namespace vantrel::report {
class Report;
}

namespace vantrel::cases {

class CaseHost;
class CurrencyBox;
struct TabArea;

// The Response tab: each reinsurer's answer per benefit in a banded grid, the response editor that
// records an answer and the amount placed, "A&dd Benefit" and the printed response report.
class ResponseTab : public QWidget {
    Q_OBJECT
public:
    ResponseTab(data::CaseState& state, CaseHost& host, QWidget* parent);

    // Fills the response grid of the current case afresh (the tab's entry and the reload after a
    // save): nothing is redrawn while it loads. Errors reach the caller. The entry hands in what it
    // read; otherwise the rows are read again and the lists of the last entry kept.
    void LoadResponses(const data::ResponseTabRead* read = nullptr);

    void SetupResponseGridColumns(const db::Recordset& rs);
    // Level 0: one top row per applicant and benefit of the list, each with its band of answers;
    // level 1: the rows of one band of answers.
    void PopulateDataTable(int Level, db::Recordset& rs);
    void FillFlatExtraColumnList(int column);
    void PopulateResponseCombos();
    void ClearResponseEntry();
    // The editor's five lists emptied, read again at the next entry.
    void ClearResponseLists();

    // Handlers.
    void DataTable_RowAdded(int row);
    void DataTable_CellClick(int row, int column);
    void cmdExpand_Click();
    void cmdResponseSave_Click();
    void cmdPrint_Click();
    void cmdAddRow_Click();

    // Places the tab's controls in the room the window gives it.
    void LayOut(const TabArea& area);

    // The layout of each band of answers when "dtbenefits.dte" cannot be read.
    static grid::GridLayout BuiltInResponseLayout();
    // The response report's template in the program's folder.
    static QString ResponseReportTemplatePath();

    // The editor's captions, which the Labels table may change: lblResponse_0 to lblResponse_14.
    QLabel* lblResponse[15] = {};
    QGroupBox* fraResponse = nullptr;
    QGroupBox* fraResponseSet = nullptr;
    grid::DataGrid* DataTable = nullptr;
    QPushButton* cmdAddRow = nullptr;
    QPushButton* cmdExpand = nullptr;
    // The editor. The five lists hold each entry's key as its data: the status and flat-extra codes,
    // the RateID.
    QComboBox* cboReinsStatus = nullptr;
    CurrencyBox* txtApprovedAmt = nullptr;
    CurrencyBox* txtPlacedAmt = nullptr;
    QComboBox* cboInitialRate = nullptr;
    QComboBox* cboInitialCode = nullptr;
    QLineEdit* txtInitialTime = nullptr;
    QLineEdit* txtInitialAmt = nullptr;
    QComboBox* cboFinalRate = nullptr;
    QComboBox* cboFinalCode = nullptr;
    QLineEdit* txtFinalTime = nullptr;
    QLineEdit* txtFinalAmt = nullptr;
    QLineEdit* txtResponseUserDefText = nullptr;
    QLineEdit* txtResponseUserDefNum = nullptr;
    QLineEdit* txtResponseDate = nullptr;
    QTextEdit* txtComments = nullptr;
    QPushButton* cmdResponseSave = nullptr;
    QPushButton* cmdPrint = nullptr;

    // The request of the answer last copied into the editor; 0 before the first.
    qint64 mlngResponseRequestID = 0;
    // The report of the last print, held until the next.
    std::shared_ptr<report::Report> rptResponseQuery;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChainAnswers();
    struct Rates {
        QVariant initial;
        QVariant final;
    };
    // The text of a label of the editor without its colon, for messages.
    QString fieldName(int label) const;
    bool refuseNumber(QLineEdit* box, int label, double* value);
    // A rate's text in the grid ("12 : Table B"), "" for none.
    QString RateText(const QVariant& rateId) const;

    data::CaseState& state_;
    CaseHost& host_;
    // The ten values of each top row; the grid shows the first five.
    QVector<QVariantList> topRows_;
    // The rating keys of each answer shown, by RequestID: the grid shows them as texts.
    QHash<qint64, Rates> rates_;
    QStringList flatExtras_;
    // The editor's lists as last read, and the answers of the whole case while the grid is filled.
    std::optional<data::ResponseLists> lists_;
    std::optional<db::Recordset> caseAnswers_;
    // An answer is being edited only once chosen in the grid of the case it belongs to.
    bool mblnResponseChosen = false;
    QString chosenCaseID_;
    QString copiedDate_;
};

}  // namespace vantrel::cases
