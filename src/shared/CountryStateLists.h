#pragma once

#include <QString>
#include <QVector>

class QComboBox;

namespace vantrel::shared {

// The country and state collections of a window (colCountry, colState) and the combo operations
// over them, alike in the case window and the administration program. Each collection is read
// once, when first needed.
class CountryStateLists {
public:
    struct Country {
        QString CountryCode, Abbreviation, Name;
    };
    struct State {
        QString State_Code, Country_Code, Abbreviation, Name;
    };

    const QVector<Country>& colCountry();
    const QVector<State>& colState();

    bool PopulateCountryCombo(QComboBox* oCombo, const QString& sCodeValue);
    bool PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter);
    QString GetCountryCodeFromCombo(QComboBox* oCombo);
    QString GetStateCodeFromCombo(QComboBox* oCombo);
    void SetComboCountryCode(QComboBox* oCombo, const QString& sCountryCode);
    void SetComboStateCode(QComboBox* oCombo, const QString& sStateCode);

private:
    QVector<Country> countries_;
    QVector<State> states_;
};

}  // namespace vantrel::shared
