#include "shared/CountryStateLists.h"

#include <QComboBox>

namespace vantrel::shared {

// Not built yet.
const QVector<CountryStateLists::Country>& CountryStateLists::colCountry() { return countries_; }
const QVector<CountryStateLists::State>& CountryStateLists::colState() { return states_; }
bool CountryStateLists::PopulateCountryCombo(QComboBox*, const QString&) { return false; }
bool CountryStateLists::PopulateStateCombo(QComboBox*, const QString&, const QString&) { return false; }
QString CountryStateLists::GetCountryCodeFromCombo(QComboBox*) { return {}; }
QString CountryStateLists::GetStateCodeFromCombo(QComboBox*) { return {}; }
void CountryStateLists::SetComboCountryCode(QComboBox*, const QString&) {}
void CountryStateLists::SetComboStateCode(QComboBox*, const QString&) {}

}  // namespace vantrel::shared
