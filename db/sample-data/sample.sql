-- Fictional sample parties for tests and for trying the programs out.
-- Runs after reference.sql on either engine. Generated keys are never given:
-- rows point at each other through subselects on names that are unique here.
-- No cases: tests that need one create it through the programs' own services.

-- Reinsurers: one with a complete, polled extranet, two plain ones, one deleted.
INSERT INTO Reinsurer (Name, UserDefText, Active, ExtranetComplete, ExtranetPolling,
    ExtranetAddress, ExtranetSubmitPath, ExtranetUsername, ExtranetPassword,
    ExtranetPollPath, ExtranetPollUsername, ExtranetPollPassword) VALUES
    ('Northgate Re', 'Sample reinsurer with extranet', 1, 1, 1,
     'https://extranet.northgate-re.example.test', '/upload/fileupload.asp',
     'sample.submit', 'sample-submit-pw',
     '/replies/poll.asp', 'sample.poll', 'sample-poll-pw');

INSERT INTO Reinsurer (Name, UserDefText, Active, ExtranetComplete, ExtranetPolling,
    ExtranetAddress, ExtranetSubmitPath, ExtranetUsername, ExtranetPassword,
    ExtranetPollPath, ExtranetPollUsername, ExtranetPollPassword) VALUES
    ('Halvorsen Life Re', '', 1, 0, 0, NULL, NULL, NULL, NULL, '', '', ''),
    ('Brightwater Reinsurance', '', 1, 0, 0, NULL, NULL, NULL, NULL, '', '', ''),
    ('Old Quay Re', 'No longer used', 0, 0, 0, NULL, NULL, NULL, NULL, '', '', '');

-- The extranet method the administration program adds for a complete extranet.
INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES
    (6, 'Northgate Re Extranet');

-- Reinsurer contacts across the delivery methods. E-mail addresses are unique
-- so that the plan rows below can find them.
INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Northgate Re'),
     '100 Harbor Point', 'Suite 400', 'Lakeview', 'IL', '60601',
     '555-0101', 'mara.testwood@northgate-re.example.test', '555-0100', 6, '', '',
     'Mara', 'J', 'Testwood', '', 1, '', 0, 'reports@northgate-re.example.test', 1);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Northgate Re'),
     '100 Harbor Point', 'Suite 400', 'Lakeview', 'IL', '60601',
     '555-0102', 'owen.fairlamb@northgate-re.example.test', '555-0103', 1,
     '/srv/certs/northgate-re.cer', '',
     'Owen', '', 'Fairlamb', '', 1, '', 0, '', 0);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Halvorsen Life Re'),
     '2200 Meridian Avenue', '', 'Eastbrook', 'CT', '06103',
     '555-0111', 'priya.samplesen@halvorsen-re.example.test', '555-0110', 1, '', '',
     'Priya', '', 'Samplesen', '', 1, '', 0, 'priya.samplesen@halvorsen-re.example.test', 1);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Halvorsen Life Re'),
     '2200 Meridian Avenue', '', 'Eastbrook', 'CT', '06103',
     '555-0112', 'tomas.demoulin@halvorsen-re.example.test', '555-0113', 2, '', '',
     'Tomas', 'R', 'Demoulin', '', 1, '', 0, '', 0);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Brightwater Reinsurance'),
     '75 Quarry Road', 'Floor 2', 'Millbrook', 'MN', '55401',
     '555-0121', 'june.placeholder@brightwater-re.example.test', '555-0120', 4, '', '',
     'June', '', 'Placeholder', '', 1, '', 0, '', 0);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Brightwater Reinsurance'),
     '75 Quarry Road', 'Floor 2', 'Millbrook', 'MN', '55401',
     '555-0122', 'leo.mockridge@brightwater-re.example.test', '555-0123', 5, '', '',
     'Leo', '', 'Mockridge', '', 1, '', 0, '', 0);

INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode,
    Fax, Email, Phone, ReceiveMethodID, CertPath, NetworkFaxAddress,
    FirstName, MiddleName, LastName, UserDefText, Active, WinzipPassword,
    DefaultContact, ReportEmailAddress, SendReports) VALUES
    ((SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Old Quay Re'),
     '9 Wharf Lane', '', 'Portsmouth Bay', 'ME', '04101',
     '555-0131', 'ada.oldfield@oldquay-re.example.test', '555-0130', 4, '', '',
     'Ada', '', 'Oldfield', '', 0, '', 0, '', 0);

-- The ceding company whose underwriters use the system.
INSERT INTO CedingCompany (Name, Address1, Address2, City, State, Zipcode,
    MIBNumber, ID, ReportEmailAddress, Active) VALUES
    ('Sample Mutual Life Insurance Company', '1 Example Plaza', '', 'Riverton', 'IA', '50309',
     '000999', 'SAMPLEMUTUAL01', 'reports@samplemutual.example.test', 1);

-- One underwriter and one case administrator. No password hashes: they sign in
-- by their operating-system name until the administration program sets one.
INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName,
    Email, Phone, Fax, Username, AccessLevel, Active, PasswordHash) VALUES
    ((SELECT CedingCompanyID FROM CedingCompany WHERE Name = 'Sample Mutual Life Insurance Company'),
     'Underwriter', 'Una', 'Writerton', 'una.writerton@samplemutual.example.test',
     '555-0140', '555-0141', 'sample.underwriter', 3, 1, NULL);

INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName,
    Email, Phone, Fax, Username, AccessLevel, Active, PasswordHash) VALUES
    ((SELECT CedingCompanyID FROM CedingCompany WHERE Name = 'Sample Mutual Life Insurance Company'),
     'Administrator', 'Adam', 'Casewell', 'adam.casewell@samplemutual.example.test',
     '555-0142', '555-0143', 'sample.admin', 2, 1, NULL);

-- Plans: exactly one default.
INSERT INTO Plans (PlanName, PlanDefault) VALUES
    ('Sample Term 20', 1),
    ('Sample Universal Life', 0);

-- Default reinsurer contacts of the default plan.
INSERT INTO PlanContacts (PlanID, ContactID) VALUES
    ((SELECT PlanID FROM Plans WHERE PlanName = 'Sample Term 20'),
     (SELECT ReinsurerContactID FROM ReinsurerContact WHERE Email = 'mara.testwood@northgate-re.example.test'));

INSERT INTO PlanContacts (PlanID, ContactID) VALUES
    ((SELECT PlanID FROM Plans WHERE PlanName = 'Sample Term 20'),
     (SELECT ReinsurerContactID FROM ReinsurerContact WHERE Email = 'priya.samplesen@halvorsen-re.example.test'));

-- The mail server and printer of the send jobs, in the delivered rows.
UPDATE ConfigInfo SET TextValue = 'smtp.example.test' WHERE ConfigKey = 'Email';
UPDATE ConfigInfo SET TextValue = '//printserver/underwriting' WHERE ConfigKey = 'SenderApp_PrinterPath';
