#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The Response Service tab: where the response polling service lies, its hours, the minutes
// between polls and the attempts before it gives up.
class ResponseServiceTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kSaved = QStringLiteral("The response service settings have been saved.");
    inline static const QString kHoursLoadError = QStringLiteral(
        "Error Loading Hours of Operation Values Please ensure Rows HoursOfOpStart and HoursOfOpStop are in the ConfigInfo Table.");
    inline static const QString kIntervalLoadError =
        QStringLiteral("Error Loading Poll Interval Value Please ensure Row PollInterval is in the ConfigInfo Table.");
    inline static const QString kRetriesLoadError = QStringLiteral(
        "Error Loading Number of Retries for Response Please ensure Row ResponseRetries is in the ConfigInfo Table.");
    inline static const QString kHoursSaveError = QStringLiteral(
        "Error Saving Hours Of Operation Please ensure Row HoursOfOpStart and HoursOfOpStop are in the ConfigInfo Table.");
    inline static const QString kIntervalSaveError =
        QStringLiteral("Error Saving Poll Interval Value Please ensure Row PollInterval is in the ConfigInfo Table.");
    inline static const QString kRetriesSaveError = QStringLiteral(
        "Error Saving Number of Retries for Response Please ensure Row ResponseRetries is in the ConfigInfo Table.");

    // The 25 entries of an hour list: 12 AM ... 11 PM at the hour's position, the blank one last.
    static QStringList HourNames();

    explicit ResponseServiceTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadResponsePath();
    void LoadResponseHours();
    void LoadResponseInterval();
    void LoadResponseRetries();
    // Each saver reports its own failure and answers false; run by the save, in its transaction.
    bool SaveResponseHours();
    bool SaveResponseInterval();
    bool SaveResponseRetries();

    void btnSaveResponse_Click();
    void cmdResponseBrowse_Click();

    QFrame* fraPellamy;
    QLineEdit* txtResponsePath;
    QPushButton* cmdResponseBrowse;
    QComboBox* cboHours[2];
    QLineEdit* txtPollInterval;
    QLineEdit* txtRetries;
    QPushButton* btnSaveResponse;

private:
    void markEdited();
};

}  // namespace vantrel::admin
