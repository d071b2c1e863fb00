/*
 * Holds one window's country and state collections, each a vector of entries plus a hash from
 * upper-cased code to position from 1, filled through the readers given at construction.
 * colCountry and colState load whenever their collection is empty, so a failed or empty read is
 * tried, and reported, again on the next use. The populate functions store each entry's position
 * as its combo item's data, which the get functions turn back into a code; the set functions find
 * the position by code and select the row by the entry's name. Load and populate failures are
 * shown with ShowError, not thrown.
 */
#include "shared/CountryStateLists.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/core/Error.h"
#include "platform/db/Recordset.h"
#include "shared/ComboClick.h"
#include "shared/ShowError.h"
#include "shared/StateLists.h"

namespace vantrel::shared {

namespace {

using Fields = QStringList;

// Codes compare as the database compares text: without regard to letter case.
QString keyOf(const QString& code) { return code.toUpper(); }
// Agrees with keyOf, so a filter or a code matches an entry whatever its letter case, as the hash
// lookup does.
bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Adds each row's trimmed values as an entry keyed by its first value. A failure (the query, a
// code that occurs twice) is shown; the entries added so far stay.
template <typename Entry, typename Make>
void loadCollection(const CountryStateLists::Reader& read, const Fields& fields, const QString& context,
                    QVector<Entry>& entries, QHash<QString, int>& byCode, Make make) {
    try {
        db::Recordset rows = read();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            QStringList values;
            for (const QString& field : fields) values << rows.value(field).toString().trimmed();
            const QString key = keyOf(values.first());
            // The throw ends the loop at once: the duplicate row and every row after it are not
            // added.
            if (byCode.contains(key)) {
                throw Error(error_number::kKeyInUse,
                            QStringLiteral("This key is already associated with an element of this collection"));
            }
            entries.push_back(make(values));
            // The size after the push is the new entry's position from 1: the first row gets 1,
            // the third 3. Zero is thereby free to mean not found in selectCode.
            byCode.insert(key, static_cast<int>(entries.size()));
        }
    } catch (const Error& e) {
        ShowError(context, e);
    }
}

// Thrown as an Error so that populateCombo's handler shows it and returns false, like any other
// failure.
void requireList(const QComboBox* combo) {
    if (!combo) throw Error(error_number::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

// Fills the combo with the names of the entries accepted, each entry's item data its position,
// and selects the entry of the code ("" selects none).
template <typename Entry, typename Accept>
bool populateCombo(QComboBox* combo, const QVector<Entry>& entries, const QString& code, const QString& context,
                   QString Entry::*codeField, Accept accept) {
    try {
        requireList(combo);
        int selected = -1;
        {
            // The blocker ends at the closing brace, before SelectComboIndex, so clearing and
            // refilling raise no signals and only the final selection is announced.
            const QSignalBlocker quiet(combo);
            combo->clear();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const Entry& entry = entries.at(i);
                if (!accept(entry)) continue;
                // The item data is the position in the whole collection, not the combo row: with a
                // country filter, the seventh state may be the second row.
                combo->addItem(entry.Name, static_cast<int>(i + 1));
                if (!code.isEmpty() && sameCode(code, entry.*codeField)) selected = combo->count() - 1;
            }
        }
        SelectComboIndex(combo, selected);
        return true;
    } catch (const Error& e) {
        ShowError(context, e);
        return false;
    }
}

template <typename Entry>
QString codeFromCombo(const QComboBox* combo, const QVector<Entry>& entries, QString Entry::*codeField) {
    bool ok = false;
    const int position = combo->itemData(combo->currentIndex()).toInt(&ok);
    // Item data that is not a number, or that lies outside the collection, gives "" instead of
    // indexing out of range.
    if (!ok || position < 1 || position > entries.size()) return {};
    return entries.at(position - 1).*codeField;
}

template <typename Entry>
void selectCode(QComboBox* combo, const QVector<Entry>& entries, const QHash<QString, int>& byCode, const QString& code) {
    if (!combo) return;
    // Positions start at 1, so the hash's default 0 marks an unknown code, which is treated as "".
    const int position = code.isEmpty() ? 0 : byCode.value(keyOf(code), 0);
    if (position == 0) {
        SelectComboIndex(combo, -1);
        return;
    }
    // The row is found by name because a filtered combo's rows do not match positions; the first
    // row showing exactly that name is chosen, and none found leaves the selection alone.
    const int index = combo->findText(entries.at(position - 1).Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) SelectComboIndex(combo, index);
}

}  // namespace

// An empty reader falls back to the shared query, GetStates or GetCountries.
CountryStateLists::CountryStateLists(Reader readStates, Reader readCountries)
    : readStates_(readStates ? std::move(readStates) : Reader(GetStates)),
      readCountries_(readCountries ? std::move(readCountries) : Reader(GetCountries)) {}

const QVector<CountryStateLists::Country>& CountryStateLists::colCountry() {
    // An empty vector is the only sign of not loaded, so a collection with no rows is read again
    // on every call.
    if (countries_.isEmpty()) LoadCountryCollection();
    return countries_;
}

const QVector<CountryStateLists::State>& CountryStateLists::colState() {
    if (states_.isEmpty()) LoadStateCollection();
    return states_;
}

void CountryStateLists::LoadStateCollection() {
    loadCollection(readStates_, {QStringLiteral("State_Code"), QStringLiteral("Country_Code"), QStringLiteral("Abbreviation"),
                                 QStringLiteral("Name")},
                   QStringLiteral("Error Loading State Collection"), states_, stateByCode_,
                   [](const QStringList& v) { return State{v[0], v[1], v[2], v[3]}; });
}

void CountryStateLists::LoadCountryCollection() {
    loadCollection(readCountries_, {QStringLiteral("CountryCode"), QStringLiteral("Abbreviation"), QStringLiteral("Name")},
                   QStringLiteral("Error Loading Country Collection"), countries_, countryByCode_,
                   [](const QStringList& v) { return Country{v[0], v[1], v[2]}; });
}

bool CountryStateLists::PopulateCountryCombo(QComboBox* oCombo, const QString& sCodeValue) {
    return populateCombo(oCombo, colCountry(), sCodeValue, QStringLiteral("Error Populating Country Combo"),
                         &Country::CountryCode, [](const Country&) { return true; });
}

bool CountryStateLists::PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter) {
    return populateCombo(oCombo, colState(), sCodeValue, QStringLiteral("Error Populating State Combo"), &State::State_Code,
                         [&](const State& s) { return sCountryFilter.isEmpty() || sameCode(sCountryFilter, s.Country_Code); });
}

// With nothing selected there is nothing to look up, so a collection that failed to load is not
// tried (and reported) again.
QString CountryStateLists::GetCountryCodeFromCombo(QComboBox* oCombo) {
    if (!oCombo || oCombo->currentIndex() < 0) return {};
    return codeFromCombo(oCombo, colCountry(), &Country::CountryCode);
}

QString CountryStateLists::GetStateCodeFromCombo(QComboBox* oCombo) {
    if (!oCombo || oCombo->currentIndex() < 0) return {};
    return codeFromCombo(oCombo, colState(), &State::State_Code);
}

void CountryStateLists::SetComboCountryCode(QComboBox* oCombo, const QString& sCountryCode) {
    selectCode(oCombo, colCountry(), countryByCode_, sCountryCode);
}

void CountryStateLists::SetComboStateCode(QComboBox* oCombo, const QString& sStateCode) {
    selectCode(oCombo, colState(), stateByCode_, sStateCode);
}

}  // namespace vantrel::shared
