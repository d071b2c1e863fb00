#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

#include "platform/db/Recordset.h"

class QComboBox;

namespace vantrel::shared {

// The country and state collections of a window (colCountry, colState) and the combo operations
// over them, alike in the case window and the administration program. Each collection is read
// once, when first needed, and kept for the window's life.
//
// A filled combo holds the names; each entry's item data is its position (from 1) in the
// collection. Every selection these operations make raises the combo's click (activated), as a
// user's choice does: see SelectComboIndex.
class CountryStateLists {
public:
    using Reader = std::function<db::Recordset()>;

    struct Country {
        QString CountryCode, Abbreviation, Name;
    };
    struct State {
        QString State_Code, Country_Code, Abbreviation, Name;
    };

    // The rows come from GetStates and GetCountries unless a program has queries of its own (the
    // administration program reads its states through its own query, which reports its own failure).
    explicit CountryStateLists(Reader readStates = {}, Reader readCountries = {});

    // The collections, loaded first when empty.
    const QVector<Country>& colCountry();
    const QVector<State>& colState();
    // Add the rows read to the collection; a failure is shown and the entries added so far stay.
    void LoadStateCollection();
    void LoadCountryCollection();

    // Fill the combo anew with the names (states of one country, or all for ""), select the entry
    // of the code (none for "" or an unknown code). False when the list could not be filled; the
    // failure is shown.
    bool PopulateCountryCombo(QComboBox* oCombo, const QString& sCodeValue);
    bool PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter);
    // The code of the selected entry; "" when none is selected or on any failure.
    QString GetCountryCodeFromCombo(QComboBox* oCombo);
    QString GetStateCodeFromCombo(QComboBox* oCombo);
    // Select the first entry showing the name of that code; "" or an unknown code selects none; a
    // name the list does not show leaves the selection as it was.
    void SetComboCountryCode(QComboBox* oCombo, const QString& sCountryCode);
    void SetComboStateCode(QComboBox* oCombo, const QString& sStateCode);

private:
    Reader readStates_;
    Reader readCountries_;
    QVector<Country> countries_;
    QVector<State> states_;
    QHash<QString, int> countryByCode_;  // position from 1
    QHash<QString, int> stateByCode_;
};

}  // namespace vantrel::shared
