/*
 * Builds the proxy frame: three captioned boxes for server, user name and password, and a Save
 * button that any edit enables. The load step makes sure a config row exists for each of the three
 * proxy keys, fills the boxes from those rows and then disables Save. Saving checks the settings
 * rights, writes the three box texts to the rows' text column in one transaction call, and shows
 * either an error or a confirmation. proxyKeys fixes the order that ties each key to a box index.
 */
#include "admin/ProxySettingsTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "admin/AdminTab.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using schema::config_key::Column;
using shared::MakeControl;
namespace key = schema::config_key;

namespace {

// Built once. Index i is the key for txtProxy[i] in both load and save, so reordering this list
// changes which box shows and writes which value.
const QStringList& proxyKeys() {
    static const QStringList keys = {key::kProxyIP, key::kProxyUsername, key::kProxyPassword};
    return keys;
}

}  // namespace

ProxySettingsTab::ProxySettingsTab(frmAdminSettings& window) : AdminTab(window, tab::kDynamicSettings) {
    fraProxySettings = MakeControl<QGroupBox>(page(), QStringLiteral("fraProxySettings"), {8760, 4080, 8160, 2880},
                                              QStringLiteral("Proxy Settings"));
    const QString labels[3] = {QStringLiteral("Server IP:"), QStringLiteral("Username:"), QStringLiteral("Password:")};
    for (int i = 0; i < 3; ++i) {
        // Rows are 540 apart: labels at 420, 960 and 1500, each box 60 higher at 360, 900 and
        // 1440, so it lines up with its caption.
        auto* label = MakeControl<QLabel>(fraProxySettings, QStringLiteral("lblProxy_%1").arg(i), {240, 420 + i * 540, 1440, 300},
                                          labels[i]);
        txtProxy[i] = MakeControl<QLineEdit>(fraProxySettings, QStringLiteral("txtProxy_%1").arg(i), {1800, 360 + i * 540, 6000, 375});
        shared::CaptionFor(label, txtProxy[i]);
        // Every text change enables Save, including the setText calls made while loading; that is
        // why the load step disables it again.
        connect(txtProxy[i], &QLineEdit::textChanged, this, [this] { cmdSaveProxy->setEnabled(true); });
    }
    txtProxy[0]->setToolTip(QStringLiteral("Ex. http://(IP Address):(Port #)"));
    txtProxy[2]->setEchoMode(QLineEdit::Password);
    MakeControl<QLabel>(fraProxySettings, QStringLiteral("lblProxyExample"), {1800, 2040, 4200, 300},
                        QStringLiteral("Ex. http://(IP Address):(Port #)"));
    cmdSaveProxy = MakeControl<QPushButton>(fraProxySettings, QStringLiteral("cmdSaveProxy"), {6600, 2340, 1200, 420},
                                            QStringLiteral("&Save"));
    connect(cmdSaveProxy, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("cmdSaveProxy_Click"), [this] { cmdSaveProxy_Click(); }); });
}

QVector<LoadStep> ProxySettingsTab::LoadSteps() {
    return {{load_step::kProxy, [this] {
                 LoadProxySettings();
                 // Disabled after loading, because the setText calls in LoadProxySettings have
                 // just enabled Save through textChanged.
                 cmdSaveProxy->setEnabled(false);
             }}};
}

void ProxySettingsTab::LoadProxySettings() {
    QVector<data::ConfigRow> rows = data::ProxyRows();
    // Whichever of the three rows is missing is made; no row is deleted.
    for (const QString& proxyKey : proxyKeys()) {
        const bool present = std::any_of(rows.cbegin(), rows.cend(), [&](const data::ConfigRow& row) { return row.key == proxyKey; });
        if (!present) data::InsertProxyRow(proxyKey);
    }
    // Read again so that rows inserted just above are included.
    rows = data::ProxyRows();
    // Cleared first so that a key with no row shows an empty box rather than text from an earlier
    // load.
    for (QLineEdit* box : txtProxy) box->clear();
    // A key in several rows: the later row's value stays in the box.
    for (const data::ConfigRow& row : rows) {
        const qsizetype index = proxyKeys().indexOf(row.key);
        // Rows whose key is not one of the three proxy keys give index -1 and are skipped.
        if (index >= 0) txtProxy[index]->setText(row.text.toString());
    }
}

void ProxySettingsTab::SaveProxySettings() {
    data::InTransaction([this] {
        // All three keys are written every time, even unchanged ones. An Error thrown here reaches
        // the catch in cmdSaveProxy_Click.
        for (int i = 0; i < 3; ++i) data::UpdateConfigValue(proxyKeys().at(i), Column::TextValue, txtProxy[i]->text());
    });
}

void ProxySettingsTab::cmdSaveProxy_Click() {
    // Without the right to change settings nothing is written, and Save stays enabled.
    if (!MayChangeSettings()) return;
    try {
        SaveProxySettings();
    } catch (const Error& e) {
        data::ShowDataError(kSaveError, e);
        return;
    }
    // Disabled only on success, so after an error Save stays enabled for another attempt.
    cmdSaveProxy->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, prompt::Icon::Information);
}

}  // namespace vantrel::admin
