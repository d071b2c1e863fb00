-- Rows delivered with every Vantrel Console database.
-- Plain INSERTs that run unchanged on SQLite and PostgreSQL.
-- No program writes these tables except ReceiveMethod (extranet rows from 6 up)
-- and the Labels captions, which the administration program edits in place.
-- CountryRef is filled by the setup tool from the ISO 3166 data.

-- Delivery methods. The names are matched by the send job and the contacts tab,
-- so they must stay exactly as written.
INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES
    (1, 'Email (Cert Recommended)'),
    (2, 'PC Fax'),
    (3, 'RightFax'),
    (4, 'Paper'),
    (5, 'Winzip (Not Secure)');

-- Only 4, 6 and 7 are written by the case window. The name travels as the benefit code.
INSERT INTO BenefitRef (BenefitID, Name) VALUES
    (4, 'Total Reinsurance Amount'),
    (6, 'Waiver of Premium'),
    (7, 'Accidental Death Benefit');

-- Case status names of the header combo, in the order the combo lists them.
-- Placed, Terminated, Declined and Retained close a case. Every other name,
-- Open included, leaves it open.
INSERT INTO CedingStatusRef (CedingStatusCode, Name) VALUES
    (1, 'Open'),
    (2, 'Pending Info'),
    (3, 'On Hold'),
    (4, 'Placed'),
    (5, 'Terminated'),
    (6, 'Declined'),
    (7, 'Retained');

-- Reinsurer decisions. PROCESSING is the one reply that is not yet an answer.
INSERT INTO ReinsurerStatusRef (ReinsurerStatusCode, Name) VALUES
    (1, 'PROCESSING'),
    (2, 'APPROVED'),
    (3, 'APPROVED OTHER THAN APPLIED'),
    (4, 'TENTATIVE OFFER'),
    (5, 'COUNTER OFFER'),
    (6, 'INCOMPLETE'),
    (7, 'POSTPONED'),
    (8, 'DECLINED'),
    (9, 'WITHDRAWN');

-- Table ratings as extra mortality in percent. A rating is found again by its
-- factor alone, so no two rows may share one. The 0 row means no table rating.
INSERT INTO Rate (RateID, TableDesc, Factor) VALUES
    (1, 'n/a', 0),
    (2, 'Table 1/A', 25),
    (3, 'Table 2/B', 50),
    (4, 'Table 3/C', 75),
    (5, 'Table 4/D', 100),
    (6, 'Table 5/E', 125),
    (7, 'Table 6/F', 150),
    (8, 'Table 7/G', 175),
    (9, 'Table 8/H', 200),
    (10, 'Table 9/I', 225),
    (11, 'Table 10/J', 250),
    (12, 'Table 11/K', 275),
    (13, 'Table 12/L', 300),
    (14, 'Table 13/M', 325),
    (15, 'Table 14/N', 350),
    (16, 'Table 15/O', 375),
    (17, 'Table 16/P', 400);

-- Flat extras. Shown and found again by the abbreviation, so abbreviations are distinct.
-- Code 0 means none and is never stored, so the codes start at 1.
INSERT INTO FlatExtraRef (FlatExtraCode, Description, Abbreviation) VALUES
    (1, 'Temporary flat extra per $1,000', 'TFE'),
    (2, 'Permanent flat extra per $1,000', 'PFE'),
    (3, 'Temporary flat extra per $1,000 - aviation', 'TFE-AV'),
    (4, 'Permanent flat extra per $1,000 - aviation', 'PFE-AV'),
    (5, 'Temporary flat extra per $1,000 - avocation', 'TFE-AVO'),
    (6, 'Permanent flat extra per $1,000 - avocation', 'PFE-AVO'),
    (7, 'Temporary flat extra per $1,000 - occupation', 'TFE-OCC'),
    (8, 'Permanent flat extra per $1,000 - occupation', 'PFE-OCC'),
    (9, 'Temporary flat extra per $1,000 - foreign travel or residence', 'TFE-TRV'),
    (10, 'Permanent flat extra per $1,000 - foreign travel or residence', 'PFE-TRV');

-- Impairments of the Applicant tab, found again by description.
INSERT INTO ImpairmentRef (ImpairmentID, Description) VALUES
    (1, 'Hypertension'),
    (2, 'Diabetes Mellitus Type 1'),
    (3, 'Diabetes Mellitus Type 2'),
    (4, 'Coronary Artery Disease'),
    (5, 'Myocardial Infarction'),
    (6, 'Coronary Bypass / Angioplasty / Stent'),
    (7, 'Atrial Fibrillation / Arrhythmia'),
    (8, 'Heart Valve Disorder'),
    (9, 'Cardiomyopathy / Heart Failure'),
    (10, 'Stroke / TIA'),
    (11, 'Peripheral Vascular Disease'),
    (12, 'Aortic Aneurysm'),
    (13, 'Hyperlipidemia / Elevated Cholesterol'),
    (14, 'Build - Overweight / Obesity'),
    (15, 'Build - Underweight'),
    (16, 'Cancer History - Breast'),
    (17, 'Cancer History - Prostate'),
    (18, 'Cancer History - Colon / Rectal'),
    (19, 'Cancer History - Lung'),
    (20, 'Cancer History - Melanoma'),
    (21, 'Cancer History - Skin (Non-Melanoma)'),
    (22, 'Cancer History - Leukemia / Lymphoma'),
    (23, 'Cancer History - Thyroid'),
    (24, 'Cancer History - Bladder / Kidney'),
    (25, 'Cancer History - Other'),
    (26, 'Asthma'),
    (27, 'Chronic Obstructive Pulmonary Disease (COPD)'),
    (28, 'Sleep Apnea'),
    (29, 'Sarcoidosis'),
    (30, 'Crohn''s Disease'),
    (31, 'Ulcerative Colitis'),
    (32, 'Hepatitis B'),
    (33, 'Hepatitis C'),
    (34, 'Elevated Liver Function Tests'),
    (35, 'Cirrhosis of the Liver'),
    (36, 'Kidney Disease / Renal Insufficiency'),
    (37, 'Proteinuria / Hematuria'),
    (38, 'Alcohol Use / Abuse History'),
    (39, 'Drug Use / Abuse History'),
    (40, 'Marijuana Use'),
    (41, 'Depression'),
    (42, 'Anxiety Disorder'),
    (43, 'Bipolar Disorder'),
    (44, 'Schizophrenia / Psychotic Disorder'),
    (45, 'Attention Deficit Disorder (ADD / ADHD)'),
    (46, 'Epilepsy / Seizure Disorder'),
    (47, 'Multiple Sclerosis'),
    (48, 'Parkinson''s Disease'),
    (49, 'Dementia / Memory Loss'),
    (50, 'Rheumatoid Arthritis'),
    (51, 'Systemic Lupus Erythematosus'),
    (52, 'Thyroid Disorder'),
    (53, 'HIV Positive'),
    (54, 'Anemia / Blood Disorder'),
    (55, 'Elevated PSA'),
    (56, 'Abnormal EKG'),
    (57, 'Aviation - Private Pilot'),
    (58, 'Aviation - Commercial / Military Pilot'),
    (59, 'Hazardous Sports - Scuba Diving'),
    (60, 'Hazardous Sports - Mountain Climbing'),
    (61, 'Hazardous Sports - Motor Racing'),
    (62, 'Hazardous Sports - Skydiving / Parachuting'),
    (63, 'Driving Record - Violations / DUI'),
    (64, 'Foreign Travel / Residence'),
    (65, 'Hazardous Occupation'),
    (66, 'Criminal History'),
    (67, 'Family History of Heart Disease or Cancer'),
    (68, 'Other');

-- US states and DC. State_Code is the postal abbreviation.
INSERT INTO StateRef (State_Code, Country_Code, Abbreviation, Name) VALUES
    ('AL', 'USA', 'AL', 'Alabama'),
    ('AK', 'USA', 'AK', 'Alaska'),
    ('AZ', 'USA', 'AZ', 'Arizona'),
    ('AR', 'USA', 'AR', 'Arkansas'),
    ('CA', 'USA', 'CA', 'California'),
    ('CO', 'USA', 'CO', 'Colorado'),
    ('CT', 'USA', 'CT', 'Connecticut'),
    ('DE', 'USA', 'DE', 'Delaware'),
    ('DC', 'USA', 'DC', 'District of Columbia'),
    ('FL', 'USA', 'FL', 'Florida'),
    ('GA', 'USA', 'GA', 'Georgia'),
    ('HI', 'USA', 'HI', 'Hawaii'),
    ('ID', 'USA', 'ID', 'Idaho'),
    ('IL', 'USA', 'IL', 'Illinois'),
    ('IN', 'USA', 'IN', 'Indiana'),
    ('IA', 'USA', 'IA', 'Iowa'),
    ('KS', 'USA', 'KS', 'Kansas'),
    ('KY', 'USA', 'KY', 'Kentucky'),
    ('LA', 'USA', 'LA', 'Louisiana'),
    ('ME', 'USA', 'ME', 'Maine'),
    ('MD', 'USA', 'MD', 'Maryland'),
    ('MA', 'USA', 'MA', 'Massachusetts'),
    ('MI', 'USA', 'MI', 'Michigan'),
    ('MN', 'USA', 'MN', 'Minnesota'),
    ('MS', 'USA', 'MS', 'Mississippi'),
    ('MO', 'USA', 'MO', 'Missouri'),
    ('MT', 'USA', 'MT', 'Montana'),
    ('NE', 'USA', 'NE', 'Nebraska'),
    ('NV', 'USA', 'NV', 'Nevada'),
    ('NH', 'USA', 'NH', 'New Hampshire'),
    ('NJ', 'USA', 'NJ', 'New Jersey'),
    ('NM', 'USA', 'NM', 'New Mexico'),
    ('NY', 'USA', 'NY', 'New York'),
    ('NC', 'USA', 'NC', 'North Carolina'),
    ('ND', 'USA', 'ND', 'North Dakota'),
    ('OH', 'USA', 'OH', 'Ohio'),
    ('OK', 'USA', 'OK', 'Oklahoma'),
    ('OR', 'USA', 'OR', 'Oregon'),
    ('PA', 'USA', 'PA', 'Pennsylvania'),
    ('RI', 'USA', 'RI', 'Rhode Island'),
    ('SC', 'USA', 'SC', 'South Carolina'),
    ('SD', 'USA', 'SD', 'South Dakota'),
    ('TN', 'USA', 'TN', 'Tennessee'),
    ('TX', 'USA', 'TX', 'Texas'),
    ('UT', 'USA', 'UT', 'Utah'),
    ('VT', 'USA', 'VT', 'Vermont'),
    ('VA', 'USA', 'VA', 'Virginia'),
    ('WA', 'USA', 'WA', 'Washington'),
    ('WV', 'USA', 'WV', 'West Virginia'),
    ('WI', 'USA', 'WI', 'Wisconsin'),
    ('WY', 'USA', 'WY', 'Wyoming');

-- Canadian provinces and territories. Their postal abbreviations clash with no US code.
INSERT INTO StateRef (State_Code, Country_Code, Abbreviation, Name) VALUES
    ('AB', 'CAN', 'AB', 'Alberta'),
    ('BC', 'CAN', 'BC', 'British Columbia'),
    ('MB', 'CAN', 'MB', 'Manitoba'),
    ('NB', 'CAN', 'NB', 'New Brunswick'),
    ('NL', 'CAN', 'NL', 'Newfoundland and Labrador'),
    ('NS', 'CAN', 'NS', 'Nova Scotia'),
    ('NT', 'CAN', 'NT', 'Northwest Territories'),
    ('NU', 'CAN', 'NU', 'Nunavut'),
    ('ON', 'CAN', 'ON', 'Ontario'),
    ('PE', 'CAN', 'PE', 'Prince Edward Island'),
    ('QC', 'CAN', 'QC', 'Quebec'),
    ('SK', 'CAN', 'SK', 'Saskatchewan'),
    ('YT', 'CAN', 'YT', 'Yukon');

-- Captions of the case window's label arrays, as the window is designed.
-- The administration program's caption editor changes FieldValue only.
INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES
    ('lblApplicant', 0, 'Number Of Applicants:'),
    ('lblApplicant', 1, '*First Name:'),
    ('lblApplicant', 2, 'Middle Name:'),
    ('lblApplicant', 3, '*Last Name:'),
    ('lblApplicant', 4, 'SSN:'),
    ('lblApplicant', 5, '*Date of Birth:'),
    ('lblApplicant', 6, '*Birth Country:'),
    ('lblApplicant', 7, '*Birth State:'),
    ('lblApplicant', 8, 'Residence Country:'),
    ('lblApplicant', 9, 'Residence State:'),
    ('lblApplicant', 10, 'Occupation:'),
    ('lblApplicant', 11, '*Product/Plan:'),
    ('lblApplicant', 12, 'User Def Text:'),
    ('lblApplicant', 13, 'Selected Documents:'),
    ('lblApplicant', 14, 'Entered Date:'),
    ('lblApplicant', 15, 'Refer To:'),
    ('lblApplicant', 16, 'Impairments:');

INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES
    ('lblBenefit', 0, 'Name:'),
    ('lblBenefit', 1, '*Total Reinsurance Amt:'),
    ('lblBenefit', 2, 'WP Amt:'),
    ('lblBenefit', 3, 'ADB Amount:'),
    ('lblBenefit', 4, 'User Def Text:'),
    ('lblBenefit', 5, 'User Def Number:');

INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES
    ('lblContacts', 0, '*Ceding Company:'),
    ('lblContacts', 1, '*Administrator:'),
    ('lblContacts', 2, '*Underwriter:'),
    ('lblContacts', 3, 'Reinsurer Contact:');

INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES
    ('lblResponse', 0, 'Reins Status:'),
    ('lblResponse', 1, 'Approved Amt:'),
    ('lblResponse', 2, 'Placed Amt:'),
    ('lblResponse', 3, 'Initial Rate:'),
    ('lblResponse', 4, 'Initial Flat Extra Code:'),
    ('lblResponse', 5, 'Initial Flat Extra Time:'),
    ('lblResponse', 6, 'Initial Flat Extra Amt:'),
    ('lblResponse', 7, 'Final Rate:'),
    ('lblResponse', 8, 'Final Flat Extra Code:'),
    ('lblResponse', 9, 'Final Flat Extra Time:'),
    ('lblResponse', 10, 'Final Flat Extra Amt:'),
    ('lblResponse', 11, 'User Def. Text:'),
    ('lblResponse', 12, 'User Def. Num:'),
    ('lblResponse', 13, 'Response Date:'),
    ('lblResponse', 14, 'Reinsurer''s Comments:');

-- The settings the programs read, with the values their windows show until a save, in the
-- order a first start would add them: a start finds no setting empty. The program paths hold
-- no value until one is chosen. A send job needs the mail server and printer rows, empty or not.
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('LoginScreenEnabled', NULL, 1);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SenderApp_Path', NULL, NULL);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SendingEnabled', NULL, 0);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SenderApp_StartTime', '', NULL);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SenderApp_Interval', NULL, 20);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SenderApp_Threads', NULL, 1);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('SenderApp_PrinterPath', '', NULL);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ResponseApp_Path', NULL, NULL);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ResponseApp_StartTime', NULL, 6);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ResponseApp_StopTime', NULL, 18);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ResponseApp_Interval', NULL, 30);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ResponseApp_Retries', NULL, 24);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ProxyIP', '', 0);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ProxyUsername', '', 0);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ProxyPassword', '', 0);
INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('Email', '', NULL);
