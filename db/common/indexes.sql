-- Vantrel Console database: the indexes, one text for SQLite and PostgreSQL,
-- run after the engine's schema script.

-- Indexes for the lookups, and the uniqueness rules that lie in a table's own
-- rows. The rules that hang from a case (a request per benefit and contact, an
-- applicant per first name, birth state and SSN) are kept by the writing code
-- under the case's lock. A database whose rows already break a unique index
-- is upgraded without it and says so.

CREATE INDEX IX_CedingCase_ApplicationID ON CedingCase (ApplicationID);
CREATE INDEX IX_CedingCase_CedingUWContactID ON CedingCase (CedingUWContactID);
CREATE INDEX IX_CedingCase_CedingAdminContactID ON CedingCase (CedingAdminContactID);
CREATE INDEX IX_CedingCase_CedingCompanyID ON CedingCase (CedingCompanyID);

CREATE INDEX IX_Applicant_CaseID ON Applicant (CaseID, Surname, FirstName);
CREATE INDEX IX_Applicant_Surname ON Applicant (Surname, FirstName);
CREATE INDEX IX_Applicant_ProductPlan ON Applicant (ProductPlan);

CREATE INDEX IX_CedingCaseBenefit_CaseID ON CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID);
CREATE INDEX IX_CedingCaseBenefit_ApplicantID ON CedingCaseBenefit (ApplicantID, BenefitRefID);

CREATE INDEX IX_CaseImage_CaseID ON CaseImage (CaseID);

-- The queue lists join Request to the queues on (CaseID, ContactID).
CREATE INDEX IX_Request_CaseID_ContactID ON Request (CaseID, ContactID, StatusCode);
CREATE INDEX IX_Request_CedingCaseBenefitID ON Request (CedingCaseBenefitID, CaseID, ContactID);
CREATE INDEX IX_Request_ContactID ON Request (ContactID, StatusCode);
CREATE INDEX IX_Request_ReinsurerID ON Request (ReinsurerID);
CREATE INDEX IX_Request_StatusCode ON Request (StatusCode);

CREATE INDEX IX_Response_CaseID ON Response (CaseID);

CREATE INDEX IX_Placed_CedingCaseBenefitID ON Placed (CedingCaseBenefitID, ReinsurerID, ContactID);
CREATE INDEX IX_Placed_ReinsurerID ON Placed (ReinsurerID);

CREATE INDEX IX_XMLSendQueue_SendStatus ON XMLSendQueue (SendStatus);
CREATE INDEX IX_XMLResponseQueue_ResponseStatus ON XMLResponseQueue (ResponseStatus);

CREATE INDEX IX_CedingCompany_Name ON CedingCompany (Name);

CREATE INDEX IX_CedingContact_Username ON CedingContact (Username);
-- One active user per user name; deleted users (Active 0) may share it.
CREATE UNIQUE INDEX UX_CedingContact_ActiveUsername ON CedingContact (Username) WHERE Active = 1;
CREATE INDEX IX_CedingContact_UserType ON CedingContact (UserType, LastName);
CREATE INDEX IX_CedingContact_DefaultCedingCompanyID ON CedingContact (DefaultCedingCompanyID);

CREATE INDEX IX_Reinsurer_Name ON Reinsurer (Name);

CREATE INDEX IX_ReinsurerContact_ReinsurerID ON ReinsurerContact (ReinsurerID);
CREATE INDEX IX_ReinsurerContact_LastName ON ReinsurerContact (LastName, FirstName);

CREATE INDEX IX_ConfigInfo_ConfigKey ON ConfigInfo (ConfigKey);

-- One plan per name.
CREATE UNIQUE INDEX UX_Plans_PlanName ON Plans (PlanName);

CREATE INDEX IX_PlanContacts_PlanID ON PlanContacts (PlanID, ContactID);
CREATE INDEX IX_PlanContacts_ContactID ON PlanContacts (ContactID);
