// Third parties and their banks written into the dossier, the dossier's banks, units and grouping
// codes queued for the end of the file (each value landing intact, a quote included, and nothing
// read from the file able to change a statement), the observation and the deletion by reference.

#include "DossierImport.h"

#include "Exceptions.h"

namespace {

// Fixture that builds the third-party ("T") and third-party bank ("I") records the tests feed to
// the import. Values that are not under test are fixed here, so a test shows only what it varies.
// The base class depends on Contexte, which is why inherited members are reached through this->
// throughout.
template <class Contexte>
class Tiers : public DossierImport<Contexte> {
protected:
    // Prenom and Siren default to blank fields, so a test names them only when they decide which
    // third party is matched. The office is the same for every record and serves to check that a
    // plain field reaches the table.
    QString LigneTiers(const QString& Compte, const QString& Nom, const QString& Prenom = QString(),
                       const QString& Siren = QString())
    {
        return Enregistrement(COMPTA_ENREG_TYPE_T, {{"INTIE_RS", Nom}, {"INTIE_PRENOM", Prenom}, {"INTIE_SIREN", Siren},
                                                    {"INTIE_CPT_CODE", Compte}, {"INTIE_BUR", QStringLiteral("Lyon")}});
    }
    // Bank and branch codes are fixed, so the account number alone tells two banks apart. Def "O"
    // asks for the bank to become the third party's default, blank does not; DateRum is year,
    // month, day without separators. The label holds an apostrophe so that each insertion also
    // exercises quoting.
    QString LigneBanqueTiers(const QString& Compte, const QString& Def = QString(),
                             const QString& DateRum = QStringLiteral("20240115"))
    {
        return Enregistrement(COMPTA_ENREG_TYPE_I,
                              {{"INI_LIB", QStringLiteral("Crédit d'ici")}, {"INI_ETA", QStringLiteral("30002")},
                               {"INI_GUI", QStringLiteral("00550")}, {"INI_CPT", Compte},
                               {"INI_IBAN", QStringLiteral("FR76")}, {"INI_DATE_RUM", DateRum}, {"INI_DEF", Def}});
    }
};

// Every test below is instantiated once for each context listed in Moteurs, so an expectation must
// hold on all of them, with the same SQL text.
TYPED_TEST_SUITE(Tiers, Moteurs);

// Five records must leave three rows. The second repeats the first and adds nothing; the last two
// have a blank first name and different names but share a SIREN, which keeps the fifth from adding
// a row of its own.
TYPED_TEST(Tiers, UnTiersEstMisAJourOuAjouteSelonCompteNomPrenomEtSiren)
{
    TImportEssai& import = *this->Import;
    import.ImporterTiers(this->LigneTiers(QStringLiteral("C0002"), QStringLiteral("L'Atelier")));
    // Same account and name: the same third party, updated.
    import.ImporterTiers(this->LigneTiers(QStringLiteral("C0002"), QStringLiteral("L'Atelier")));
    // Same account, another name and first name: a second one.
    import.ImporterTiers(this->LigneTiers(QStringLiteral("C0002"), QStringLiteral("Martin"), QStringLiteral("Paul")));
    // Blank first name, another name but the same SIREN as the second: that one.
    import.ImporterTiers(
        this->LigneTiers(QStringLiteral("C0002"), QStringLiteral("Martin SA"), QString(), QStringLiteral("123456789")));
    import.ImporterTiers(
        this->LigneTiers(QStringLiteral("C0002"), QStringLiteral("Autre"), QString(), QStringLiteral("123456789")));

    EXPECT_TRUE(import.ImportTypeT());
    // Additions and updates are counted apart, and together they account for the five records: 3 +
    // 2.
    EXPECT_EQ(import.NbLignesTiers, 3);
    EXPECT_EQ(import.NbLignesTiersMaj, 2);
    EXPECT_EQ(this->Compter(QStringLiteral("TIERS")), 3);
    // The doubled apostrophe is SQL's way of writing the single one in L'Atelier. TIER_REGL is in
    // no field of the record: 'R' has to be supplied on the way to the row.
    EXPECT_EQ(this->Compter(QStringLiteral("TIERS"), QStringLiteral("TIER_RS = 'L''Atelier' AND TIER_REGL = 'R' AND "
                                                                    "TIER_BUREAU = 'Lyon' AND CPT_CODE = 'C0002'")),
              1);
    EXPECT_EQ(this->Compter(QStringLiteral("TIERS"), QStringLiteral("TIER_RS = 'Autre' AND TIER_SIREN = '123456789'")), 1);
    // The account of the third party is created with the record.
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = 'C0002'")), 1);
    // DernierTiers must designate the third party of the latest record, because the bank records
    // that follow carry no third-party code and are attached to this one.
    EXPECT_EQ(import.DernierTiers,
              this->Valeur(QStringLiteral("SELECT TIER_CODE FROM TIERS WHERE TIER_RS = 'Autre'")).AsInteger());
}

// The same account number comes twice, first without the default mark and then with it, and
// another bank without the mark follows. This checks both that a repeated bank is updated and that
// a later unmarked bank does not take over as default.
TYPED_TEST(Tiers, LaBanqueVaAuDernierTiersEtDevientSaBanqueParDefaut)
{
    TImportEssai& import = *this->Import;
    import.ImporterTiers(this->LigneTiers(QStringLiteral("F0001"), QStringLiteral("Fournisseur")));
    import.ImporterBanqueTiers(this->LigneBanqueTiers(QStringLiteral("12345678901")));
    import.ImporterBanqueTiers(this->LigneBanqueTiers(QStringLiteral("12345678901"), QStringLiteral("O")));
    import.ImporterBanqueTiers(this->LigneBanqueTiers(QStringLiteral("99999999999")));

    // Three records make two banks: 12345678901 is added then updated, 99999999999 is added.
    EXPECT_EQ(import.NbLignesBanqTiers, 2);
    EXPECT_EQ(import.NbLignesBanqTiersMaj, 1);
    const int tiers = import.DernierTiers;
    EXPECT_EQ(this->Compter(QStringLiteral("BANQUE"), QStringLiteral("TIER_CODE = %1").arg(tiers)), 2);
    // The code is looked up by account number since the database assigns it. It must be the one
    // held in the third party's own BQE_CODE, even though the other bank was imported last.
    const int banque =
        this->Valeur(QStringLiteral("SELECT BQE_CODE FROM BANQUE WHERE BQE_CPT = '12345678901'")).AsInteger();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT BQE_CODE FROM TIERS WHERE TIER_CODE = %1").arg(tiers)).AsInteger(),
              banque);
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT BQE_LIB FROM BANQUE WHERE BQE_CODE = %1").arg(banque)),
              QStringLiteral("Crédit d'ici"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT BQE_REGL FROM BANQUE WHERE BQE_CODE = %1").arg(banque)),
              QStringLiteral("R"));
    // "20240115" has to arrive as a real date, 15 January 2024, not as text.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT BQE_DATE_RUM FROM BANQUE WHERE BQE_CODE = %1").arg(banque)).AsDateTime(),
              EncodeDate(2024, 1, 15));

    // A date that is not one fails the line before anything is written.
    EXPECT_THROW(import.ImporterBanqueTiers(this->LigneBanqueTiers(QStringLiteral("55555555555"), QString(),
                                                                   QStringLiteral("2024AB15"))),
                 Exception);
    // "2024AB15" has the right length but no month, so only parsing it reveals the error. The
    // count is still two, which shows that account 55555555555 left no row behind.
    EXPECT_EQ(this->Compter(QStringLiteral("BANQUE")), 2);
}

// ImporterBanqueDossier only queues the insertion; nothing reaches the table until the test runs
// the queue itself. Duplicates must therefore be recognised against what is already waiting, not
// just against stored rows.
TYPED_TEST(Tiers, LesBanquesDuDossierSontMisesEnAttenteUneFoisChacuneEtArriventIntactes)
{
    TImportEssai& import = *this->Import;
    // Bank, branch and account are the same in each record built here and only the label changes,
    // so a second call is a duplicate despite its different label.
    auto ligne = [](const QString& Libelle) {
        return Enregistrement(COMPTA_ENREG_TYPE_B,
                              {{"INQ_LIB", Libelle}, {"INQ_ETA", QStringLiteral("30002")}, {"INQ_GUI", QStringLiteral("00550")},
                               {"INQ_CPT", QStringLiteral("0000123456")}, {"INQ_JLT", QStringLiteral("b-q")},
                               {"INQ_TITU", QStringLiteral("\"Dupont\"")}, {"INQ_DATE_RUM", QStringLiteral("20230301")}});
    };
    import.ImporterBanqueDossier(ligne(QStringLiteral("Banque d'en face\"), (\"x")));
    import.ImporterBanqueDossier(ligne(QStringLiteral("Doublon")));
    ASSERT_EQ(import.ListeInsertBanque.Count(), 1);
    // The dossier's own banks go to the common database, unlike the third parties' banks, which
    // are in the dossier's BANQUE table.
    this->Executer(import.ListeInsertBanque, *this->Commun);
    EXPECT_EQ(this->ValeurCommun(QStringLiteral("SELECT COUNT(*) FROM BANQUE")).AsInteger(), 1);
    // The label holds a double quote, a closing parenthesis and the start of another group of
    // values. Stored as a value it comes back character for character; pasted into the statement
    // it would have ended the literal early.
    EXPECT_EQ(VarToStr(this->ValeurCommun(QStringLiteral("SELECT BQE_LIB FROM BANQUE"))),
              QStringLiteral("Banque d'en face\"), (\"x"));
    EXPECT_EQ(VarToStr(this->ValeurCommun(QStringLiteral("SELECT BQE_TITULAIRE FROM BANQUE"))), QStringLiteral("\"Dupont\""));
    // The journal code is normalised before it is stored: "b-q" loses its hyphen and is put in
    // capitals, giving "BQ".
    EXPECT_EQ(VarToStr(this->ValeurCommun(QStringLiteral("SELECT JNL_CODE FROM BANQUE"))), QStringLiteral("BQ"));
    // Neither code is in the record; both come from the dossier being imported.
    EXPECT_EQ(VarToStr(this->ValeurCommun(QStringLiteral("SELECT CAB_CODE FROM BANQUE"))) + u'/'
                  + VarToStr(this->ValeurCommun(QStringLiteral("SELECT DOS_CODE FROM BANQUE"))),
              QStringLiteral("A/123"));
    EXPECT_EQ(this->ValeurCommun(QStringLiteral("SELECT BQE_DATE_RUM FROM BANQUE")).AsDateTime(), EncodeDate(2023, 3, 1));
    // The record gives no value for this date, so the column must read back as the default
    // TDateTime.
    EXPECT_EQ(this->ValeurCommun(QStringLiteral("SELECT BQE_DATE_FRST FROM BANQUE")).AsDateTime(), TDateTime());
}

TYPED_TEST(Tiers, UnitesEtRegroupementsEnAttenteSansDoublonNiInjection)
{
    // The unit is stored before Preparer is called, so it already belongs to the dossier when the
    // file's own KG record arrives, and that record must not be queued.
    this->Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES ('KG', 'Kilo')"));
    TImportEssai& import = *this->Import;
    import.Preparer();
    // Numbers are written as in the file, with a decimal comma. The minimum and the number of
    // decimals vary because they are the fields tested with valid, blank and non-numeric text.
    auto unite = [](const QString& Code, const QString& Libelle, const QString& Dec, const QString& Min) {
        return Enregistrement(COMPTA_ENREG_TYPE_Q, {{"INQTE_CODE", Code}, {"INQTE_LIB", Libelle}, {"INQTE_DEC", Dec},
                                                    {"INQTE_MINQTE", Min}, {"INQTE_MAXQTE", QStringLiteral("100")},
                                                    {"INQTE_MINPRIXUNI", QStringLiteral("0")},
                                                    {"INQTE_MAXPRIXUNI", QStringLiteral("99,99")}});
    };
    import.ImporterUnite(unite(QStringLiteral("KG"), QStringLiteral("Déjà connue"), QStringLiteral("2"), QStringLiteral("0")));
    import.ImporterUnite(unite(QStringLiteral("L"), QStringLiteral("Litre d'eau"), QStringLiteral("2"), QStringLiteral("12,5")));
    import.ImporterUnite(unite(QStringLiteral("L"), QStringLiteral("Encore"), QStringLiteral("1"), QStringLiteral("0")));
    import.ImporterUnite(unite(QStringLiteral("M"), QStringLiteral("Mètre"), QString(), QStringLiteral("0")));
    // A unit without bounds.
    import.ImporterUnite(Enregistrement(COMPTA_ENREG_TYPE_Q, {{"INQTE_CODE", QStringLiteral("P")}}));
    // Text where a number belongs cannot reach the statement.
    EXPECT_THROW(import.ImporterUnite(unite(QStringLiteral("H"), QStringLiteral("Heure"), QStringLiteral(")"),
                                            QStringLiteral("0"))),
                 Exception);
    EXPECT_THROW(import.ImporterUnite(unite(QStringLiteral("J"), QStringLiteral("Jour"), QStringLiteral("1"),
                                            QStringLiteral("0); DROP TABLE UNITE; --"))),
                 Exception);
    // L, M and P are waiting. KG was already in the table, the second L repeats a queued code, and
    // H and J threw before adding anything to the queue.
    ASSERT_EQ(import.ListeInsertUnite.Count(), 3);

    const auto regroupement = [](const QString& Code, const QString& Libelle) {
        return Enregistrement(COMPTA_ENREG_TYPE_R, {{"INR_CODE", Code}, {"INR_LIB", Libelle}});
    };
    import.ImporterRegroupement(regroupement(QStringLiteral("R1"), QStringLiteral("Frais \"généraux\" d'agence")));
    import.ImporterRegroupement(regroupement(QStringLiteral("R1"), QStringLiteral("Doublon")));
    // As with units, the first record for a code wins and the second is dropped.
    ASSERT_EQ(import.ListeInsertRegroupement.Count(), 1);

    // Units and grouping codes are run on the dossier's database, not the common one used for its
    // banks.
    this->Executer(import.ListeInsertUnite, this->Base());
    this->Executer(import.ListeInsertRegroupement, this->Base());
    // KG, present from the start, plus the three queued units.
    EXPECT_EQ(this->Compter(QStringLiteral("UNITE")), 4);
    // A bound missing from the record reads back as zero.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT UN_MAXQTE FROM UNITE WHERE UN_CODE = 'P'")).AsDouble(), 0.0);
    // The label is that of the first L record; "Encore" came second and was ignored.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT UN_LIB FROM UNITE WHERE UN_CODE = 'L'")), QStringLiteral("Litre d'eau"));
    // "12,5" in the file becomes 12.5 whatever the decimal separator of the engine.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT UN_MINQTE FROM UNITE WHERE UN_CODE = 'L'")).AsDouble(), 12.5);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT UN_MAXPRIXUNI FROM UNITE WHERE UN_CODE = 'L'")).AsDouble(), 99.99);
    // M was given a blank number of decimals, which is accepted and reads as 0, whereas ")" for H
    // was refused.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT UN_DEC FROM UNITE WHERE UN_CODE = 'M'")).AsInteger(), 0);
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT REG_LIBELLE FROM REGROUPEMENT WHERE REG_CODE = 'R1'")),
              QStringLiteral("Frais \"généraux\" d'agence"));
}

TYPED_TEST(Tiers, LObservationSeCompleteEtSEcritDansLaFicheDuDossier)
{
    // SetPremiereLigneTypeO(true) announces that the next observation line is the first, so it is
    // taken without a leading line break.
    TImportEssai& import = *this->Import;
    import.SetPremiereLigneTypeO(true);
    import.AjouterObservation(QStringLiteral("O  Première ligne d'observation  "));
    import.AjouterObservation(QStringLiteral("OSeconde"));
    // The leading "O" is the record type and is removed, as are the blanks around the text. The
    // second line is joined to the first by CR LF.
    EXPECT_EQ(import.Observation, QStringLiteral("Première ligne d'observation\r\nSeconde"));
    import.EcrireObservation();
    // Writing empties the pending text, so a later write has only the new lines to deal with.
    EXPECT_TRUE(import.Observation.isEmpty());
    EXPECT_EQ(VarToStr(this->ValeurCommun(
                  QStringLiteral("SELECT DOS_OBS FROM DOSSIER WHERE CAB_CODE = 'A' AND DOS_CODE = '123'"))),
              QStringLiteral("Première ligne d'observation\r\nSeconde"));
    // After a write, every later line starts with a line break.
    import.AjouterObservation(QStringLiteral("OTroisième"));
    // The pending text was empty here, yet the break is present: the first-line flag decides, not
    // whether the text is empty. The line can thus follow what has already been written.
    EXPECT_EQ(import.Observation, QStringLiteral("\r\nTroisième"));
}

// Four entries surround the rule: the target, the same reference in another month, another "C$"
// reference, and a reference without the prefix. Only the first may go, and the apostrophe in the
// reference must not disturb the statement.
TYPED_TEST(Tiers, LaSuppressionParReferenceNeVisteQueLesReferencesC)
{
    const int cible = this->Ecrire(QStringLiteral("C$A'1"));
    // Same reference as the target but in month 4, while the record is dated 15 March 2024: the
    // reference alone is not enough to delete an entry.
    const int autreMois = this->Ecrire(QStringLiteral("C$A'1"), 4);
    const int autreReference = this->Ecrire(QStringLiteral("C$B"));
    const int sansDollar = this->Ecrire(QStringLiteral("A'1"));
    // The record carries just the date and the reference, the two values that select what is
    // deleted.
    auto ligne = [](const QString& Reference) {
        return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_DAT", QStringLiteral("240315")}, {"INT_EIC", Reference}});
    };
    // An entry with exactly this reference exists, but without the "C$" prefix the call must do
    // nothing, so all four entries remain.
    this->Import->SupprimerEcrituresReference(ligne(QStringLiteral("A'1")));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 4);
    this->Import->SupprimerEcrituresReference(ligne(QStringLiteral("C$A'1")));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(cible)), 0);
    // The code of each survivor is printed on failure, to tell which of the three conditions was
    // not respected.
    for (const int reste : {autreMois, autreReference, sansDollar})
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(reste)), 1) << reste;
    this->VerifierCoherence();
}

// The whole file: third parties written at once, the queued banks, units and grouping codes
// written by the end of the file with every value intact, the observation before the next line.
TYPED_TEST(Tiers, UnFichierEntierEcritSesEnregistrementsAnnexes)
{
    // Order matters in this file: the bank record has to follow its third party, to which it is
    // attached. No queue is run by hand here, since importing the whole file must do it.
    this->ImporterFichier({
        QStringLiteral("OObservation d'un \"client\""),
        this->LigneTiers(QStringLiteral("C0003"), QStringLiteral("Chez l'ami \"Jo\"")),
        this->LigneBanqueTiers(QStringLiteral("11111111111"), QStringLiteral("O")),
        Enregistrement(COMPTA_ENREG_TYPE_B, {{"INQ_LIB", QStringLiteral("Banque d'\"ici\"")},
                                             {"INQ_ETA", QStringLiteral("10000")},
                                             {"INQ_GUI", QStringLiteral("00001")},
                                             {"INQ_CPT", QStringLiteral("42")}}),
        Enregistrement(COMPTA_ENREG_TYPE_Q, {{"INQTE_CODE", QStringLiteral("T")},
                                             {"INQTE_LIB", QStringLiteral("Tonne d'\"acier\"")},
                                             {"INQTE_DEC", QStringLiteral("3")},
                                             {"INQTE_MINQTE", QStringLiteral("0")},
                                             {"INQTE_MAXQTE", QStringLiteral("0")},
                                             {"INQTE_MINPRIXUNI", QStringLiteral("0")},
                                             {"INQTE_MAXPRIXUNI", QStringLiteral("0")}}),
        Enregistrement(COMPTA_ENREG_TYPE_R, {{"INR_CODE", QStringLiteral("R'1")}, {"INR_LIB", QStringLiteral("Groupe \"A\"")}}),
    });
    EXPECT_TRUE(this->CompteRendu.Text().contains(QStringLiteral("Ajout de 1 tiers")));
    // A report line beginning with "ligne " counts as a failure here, so every record must have
    // gone through without one.
    for (const QString& ligne : this->CompteRendu.ToStringList())
        EXPECT_FALSE(ligne.startsWith(QStringLiteral("ligne "))) << ligne.toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("TIERS"), QStringLiteral("TIER_RS = 'Chez l''ami \"Jo\"'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("BANQUE"), QStringLiteral("BQE_CPT = '11111111111'")), 1);
    // This bank is looked for in the common database, while the third party's bank just above is
    // in the dossier's.
    EXPECT_EQ(VarToStr(this->ValeurCommun(QStringLiteral("SELECT BQE_LIB FROM BANQUE WHERE BQE_CPT = '42'"))),
              QStringLiteral("Banque d'\"ici\""));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT UN_LIB FROM UNITE WHERE UN_CODE = 'T'")), QStringLiteral("Tonne d'\"acier\""));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT REG_LIBELLE FROM REGROUPEMENT WHERE REG_CODE = 'R''1'")),
              QStringLiteral("Groupe \"A\""));
    // The observation is the file's first record and, with no call to EcrireObservation from the
    // test, must still reach the dossier's row with its quotes and no leading line break.
    EXPECT_EQ(VarToStr(this->ValeurCommun(
                  QStringLiteral("SELECT DOS_OBS FROM DOSSIER WHERE CAB_CODE = 'A' AND DOS_CODE = '123'"))),
              QStringLiteral("Observation d'un \"client\""));
}

}   // namespace
