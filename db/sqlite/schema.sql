-- Vantrel Console database, SQLite form.
-- Column names and order match the PostgreSQL script. Text compares without
-- regard to case (NOCASE), the same on every engine.
-- Dates are ISO text 'YYYY-MM-DD HH:MM:SS'. Money is NUMERIC, never REAL.
-- AUTOINCREMENT so that a deleted case or party never lends its key to a new row.
-- No foreign keys: cases are deleted child tables first in a fixed order, and
-- the queue tables outlive their case.

-- Case tables

CREATE TABLE CedingCase (
    CaseID INTEGER PRIMARY KEY AUTOINCREMENT,
    ApplicationID TEXT COLLATE NOCASE,
    EnteredDate TEXT,
    StatusCode TEXT COLLATE NOCASE,
    ManualCedingStatusCode INTEGER,
    TotalFaceAmt NUMERIC,
    JointFlag INTEGER,
    AutoVantrel INTEGER,
    BestOffer INTEGER,
    FinalActionDate TEXT,
    ReferredTo TEXT COLLATE NOCASE,
    InternalComments TEXT COLLATE NOCASE,
    PublicComments TEXT COLLATE NOCASE,
    CedingCompanyID INTEGER,
    CedingUWContactID INTEGER,
    CedingAdminContactID INTEGER
);

CREATE TABLE Applicant (
    ApplicantID INTEGER PRIMARY KEY AUTOINCREMENT,
    CaseID INTEGER,
    Surname TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    MiddleName TEXT COLLATE NOCASE,
    NationalIdentifier TEXT COLLATE NOCASE,
    BirthStateCode TEXT COLLATE NOCASE,
    BirthCountryCode TEXT COLLATE NOCASE,
    ResidenceStateCode TEXT COLLATE NOCASE,
    ResidenceCountryCode TEXT COLLATE NOCASE,
    Occupation TEXT COLLATE NOCASE,
    UserDefText TEXT COLLATE NOCASE,
    DOB TEXT,
    PrimaryFlag INTEGER,
    Gender INTEGER,
    SmokeFlag INTEGER,
    ProductPlan INTEGER
);

CREATE TABLE ApplicantImpairments (
    ApplicantID INTEGER NOT NULL,
    ImpairmentID INTEGER NOT NULL,
    PRIMARY KEY (ApplicantID, ImpairmentID)
);

CREATE TABLE CedingCaseBenefit (
    CedingCaseBenefitID INTEGER PRIMARY KEY AUTOINCREMENT,
    CaseID INTEGER,
    ApplicantID INTEGER,
    BenefitRefID INTEGER,
    CedingCoRateID INTEGER,
    ReinsuranceAmt NUMERIC,
    UserDefText TEXT COLLATE NOCASE,
    UserDefNumber REAL,
    CurrencyCode TEXT COLLATE NOCASE
);

CREATE TABLE CaseImage (
    ImageID INTEGER PRIMARY KEY AUTOINCREMENT,
    CaseID INTEGER,
    Path TEXT COLLATE NOCASE,
    FileName TEXT COLLATE NOCASE,
    OriginalFlag INTEGER,
    Status TEXT COLLATE NOCASE,
    CaseComment TEXT COLLATE NOCASE
);

-- Sent defaults to 0: a request added to an already submitted case is written
-- without it, and null would match neither Sent = 0 nor Sent = 1.
CREATE TABLE Request (
    RequestID INTEGER PRIMARY KEY AUTOINCREMENT,
    CedingCaseBenefitID INTEGER,
    CaseID INTEGER,
    ReinsurerID INTEGER,
    ContactID INTEGER,
    RequestDate TEXT,
    StatusCode TEXT COLLATE NOCASE,
    Sent INTEGER DEFAULT 0,
    SpecificComments TEXT COLLATE NOCASE,
    SubmittedDate TEXT
);

-- One response per request, created with it.
CREATE TABLE Response (
    RequestID INTEGER NOT NULL PRIMARY KEY,
    CaseID INTEGER,
    StatusCode TEXT COLLATE NOCASE,
    ReinsurerStatusCode INTEGER,
    ApprovedReinsuranceAmt NUMERIC,
    InitialRateID INTEGER,
    FinalRateID INTEGER,
    InitialFlatExtraCode INTEGER,
    FinalFlatExtraCode INTEGER,
    InitialFlatExtraAmt REAL,
    FinalFlatExtraAmt REAL,
    InitialFlatExtraTime TEXT COLLATE NOCASE,
    FinalFlatExtraTime TEXT COLLATE NOCASE,
    UserDefNumber REAL,
    UserDefText TEXT COLLATE NOCASE,
    ReinsurerComments TEXT COLLATE NOCASE,
    FirstResponseDate TEXT,
    LastResponseDate TEXT
);

CREATE TABLE Placed (
    PlacedID INTEGER PRIMARY KEY AUTOINCREMENT,
    ReinsurerID INTEGER,
    CedingCaseBenefitID INTEGER,
    ContactID INTEGER,
    PlacedReinsuranceAmt NUMERIC,
    DatePlaced TEXT
);

-- Queues shared with the outside sender and polling services.
-- ID is the case. Rows stay when their case is deleted.

CREATE TABLE XMLSendQueue (
    ID INTEGER NOT NULL,
    ContactID INTEGER NOT NULL,
    JobXML TEXT,
    CaseXML TEXT,
    SendStatus TEXT COLLATE NOCASE,
    TimeStart TEXT,
    TimeStop TEXT,
    ErrorMessage TEXT COLLATE NOCASE,
    PRIMARY KEY (ID, ContactID)
);

CREATE TABLE XMLResponseQueue (
    ID INTEGER NOT NULL,
    ContactID INTEGER NOT NULL,
    JobXML TEXT,
    RequestXML TEXT,
    ResponseStatus TEXT COLLATE NOCASE,
    TimeStart TEXT,
    TimeStop TEXT,
    ErrorMessage TEXT COLLATE NOCASE,
    RequestGUID TEXT COLLATE NOCASE,
    PRIMARY KEY (ID, ContactID)
);

-- Parties

CREATE TABLE CedingCompany (
    CedingCompanyID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE,
    Address1 TEXT COLLATE NOCASE,
    Address2 TEXT COLLATE NOCASE,
    City TEXT COLLATE NOCASE,
    State TEXT COLLATE NOCASE,
    Zipcode TEXT COLLATE NOCASE,
    MIBNumber TEXT COLLATE NOCASE,
    ID TEXT COLLATE NOCASE,
    ReportEmailAddress TEXT COLLATE NOCASE,
    Active INTEGER
);

-- PasswordHash is an Argon2id string, compared by libsodium and never by SQL,
-- so it keeps the binary collation. Null means no typed-name sign-in.
CREATE TABLE CedingContact (
    CedingContactID INTEGER PRIMARY KEY AUTOINCREMENT,
    DefaultCedingCompanyID INTEGER,
    UserType TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    Email TEXT COLLATE NOCASE,
    Phone TEXT COLLATE NOCASE,
    Fax TEXT COLLATE NOCASE,
    Username TEXT COLLATE NOCASE,
    AccessLevel INTEGER,
    Active INTEGER,
    PasswordHash TEXT
);

CREATE TABLE Reinsurer (
    ReinsurerID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE,
    UserDefText TEXT COLLATE NOCASE,
    Active INTEGER,
    ExtranetComplete INTEGER,
    ExtranetPolling INTEGER,
    ExtranetAddress TEXT COLLATE NOCASE,
    ExtranetSubmitPath TEXT COLLATE NOCASE,
    ExtranetUsername TEXT COLLATE NOCASE,
    ExtranetPassword TEXT COLLATE NOCASE,
    ExtranetPollPath TEXT COLLATE NOCASE,
    ExtranetPollUsername TEXT COLLATE NOCASE,
    ExtranetPollPassword TEXT COLLATE NOCASE
);

-- Column order is the one the administration program reads.
CREATE TABLE ReinsurerContact (
    ReinsurerID INTEGER,
    ReinsurerContactID INTEGER PRIMARY KEY AUTOINCREMENT,
    Address1 TEXT COLLATE NOCASE,
    Address2 TEXT COLLATE NOCASE,
    City TEXT COLLATE NOCASE,
    State TEXT COLLATE NOCASE,
    ZipCode TEXT COLLATE NOCASE,
    Fax TEXT COLLATE NOCASE,
    Email TEXT COLLATE NOCASE,
    Phone TEXT COLLATE NOCASE,
    ReceiveMethodID INTEGER,
    CertPath TEXT COLLATE NOCASE,
    NetworkFaxAddress TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    MiddleName TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    UserDefText TEXT COLLATE NOCASE,
    Active INTEGER,
    WinzipPassword TEXT COLLATE NOCASE,
    DefaultContact INTEGER,
    ReportEmailAddress TEXT COLLATE NOCASE,
    SendReports INTEGER
);

-- Ids are given by whoever inserts the row: 1 to 5 delivered, extranets from 6.
CREATE TABLE ReceiveMethod (
    ReceiveMethodID INTEGER NOT NULL PRIMARY KEY,
    ReceiveMethod TEXT COLLATE NOCASE
);

-- Configuration

-- Column order matters: rows are also inserted by position.
-- Keys compare exactly (case counts); ConfigInfoID keeps the order in which rows were added.
CREATE TABLE ConfigInfo (
    ConfigKey TEXT COLLATE BINARY NOT NULL,
    TextValue TEXT COLLATE NOCASE,
    LongValue INTEGER,
    ConfigInfoID INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE Labels (
    FieldName TEXT COLLATE NOCASE NOT NULL,
    lIndex INTEGER NOT NULL,
    FieldValue TEXT COLLATE NOCASE,
    PRIMARY KEY (FieldName, lIndex)
);

CREATE TABLE Plans (
    PlanID INTEGER PRIMARY KEY AUTOINCREMENT,
    PlanName TEXT COLLATE NOCASE,
    PlanDefault INTEGER
);

CREATE TABLE PlanContacts (
    PlanID INTEGER,
    ContactID INTEGER
);

-- Reference tables, delivered filled and read only

CREATE TABLE BenefitRef (
    BenefitID INTEGER NOT NULL PRIMARY KEY,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE Rate (
    RateID INTEGER NOT NULL PRIMARY KEY,
    TableDesc TEXT COLLATE NOCASE,
    Factor INTEGER
);

CREATE TABLE FlatExtraRef (
    FlatExtraCode INTEGER NOT NULL PRIMARY KEY,
    Description TEXT COLLATE NOCASE,
    Abbreviation TEXT COLLATE NOCASE
);

CREATE TABLE ReinsurerStatusRef (
    ReinsurerStatusCode INTEGER NOT NULL PRIMARY KEY,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE CedingStatusRef (
    CedingStatusCode INTEGER NOT NULL PRIMARY KEY,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE ImpairmentRef (
    ImpairmentID INTEGER NOT NULL PRIMARY KEY,
    Description TEXT COLLATE NOCASE
);

CREATE TABLE StateRef (
    State_Code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Country_Code TEXT COLLATE NOCASE,
    Abbreviation TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE CountryRef (
    CountryCode TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Abbreviation TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);

-- The indexes are the same on both engines: common/indexes.sql, run after this script.
