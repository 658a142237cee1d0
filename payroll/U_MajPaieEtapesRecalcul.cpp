// The steps that queue payslips for recalculation when a change of the payroll rules must reach
// payslips that already exist: each selects payslips of its year and writes them, with the rubric
// elements to compute again, into the queue TMP_RECALCUL of the temporary database.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QHash>
#include <QSet>

namespace {

const QString H1 = QStringLiteral("SELECT B.ACT_CODE, A.ETA_CODE, BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL FROM (ACTIVITE A INNER JOIN BULLETIN B "
                                  "ON A.ACT_CODE = B.ACT_CODE) ");
const QString H2 = QStringLiteral("SELECT B.ACT_CODE, A.ETA_CODE, B.BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL FROM ((ACTIVITE A INNER JOIN BULLETIN B "
                                  "ON A.ACT_CODE = B.ACT_CODE) INNER JOIN LIGNE_BULLETIN L ON B.BUL_CODE = L.BUL_CODE) ");
const QString Q3 = H1 + QStringLiteral("WHERE ((BUL_PERIODE = 10) OR (BUL_PERIODE = 11)) AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE "
                                       "((RUB_CODE = 2561) OR (RUB_CODE = 2571))))");
const QString Q6 = H2 + QStringLiteral("WHERE (BUL_PERIODE <> 0) AND (RUB_CODE = 5030)");

// The directives of a list of (element, rubric), each computed again from itself.
QString Directives(std::initializer_list<std::pair<int, int>> Elements)
{
    QStringList lignes;
    for (const auto& [element, rubrique] : Elements) lignes << TFileRecalcul::Directive(element, rubrique);
    return TFileRecalcul::Directives(lignes);
}

// One member of the family: its year, how it opens the base, whether it makes the queue even
// without payslips, its payslip query and its directives.
struct TMembreFile {
    int Annee;
    bool ConnexionDossier;
    bool Toujours;
    QString Requete;
    std::function<QString()> Directives;
};

class TEtapeFile : public TExecuter {
public:
    explicit TEtapeFile(const TMembreFile& Membre) : FMembre(Membre) {}
    void Executer() override
    {
        if (MillesimeEtape(Param()) != FMembre.Annee) return;
        const auto base = FMembre.ConnexionDossier ? ConnexionDossierEtape(AliasDPaieMaj, Param()) : ConnexionFichierEtape(AliasDPaieMaj, Param());
        Preparer(*base);
        if (FMembre.Toujours) TFileRecalcul();
        const auto bulletins = RequeteEtape(*base, FMembre.Requete);
        if (bulletins->Eof()) return;
        TFileRecalcul file;
        file.Ajouter(*bulletins, FMembre.Annee, FMembre.Directives());
    }

protected:
    virtual void Preparer(TZUBDataBase&) {}

private:
    TMembreFile FMembre;
};

// Before queueing, the variables of the parameter sheets that the payslips of the closed months
// used and that the employment lacks. The sheet's excess flag is a Yes/No column, whose TRUE is
// Jet's -1: it is compared with 0, never with 1.
class TMajRegulePlafondOC : public TEtapeFile {
public:
    using TEtapeFile::TEtapeFile;

protected:
    void Preparer(TZUBDataBase& Base) override
    {
        const auto etabs = RequeteEtape(Base, QStringLiteral("SELECT ETA_CODE, ETA_AVANC FROM ETABLISSEMENT ORDER BY ETA_CODE"));
        for (etabs->First(); !etabs->Eof(); etabs->Next()) {
            const int mois = DernierMoisClosEtape(etabs->FieldByName(QStringLiteral("ETA_AVANC")).AsString()) + 1;
            CompleterVariables(Base, etabs->FieldByName(QStringLiteral("ETA_CODE")).AsString(), mois);
        }
    }

private:
    static void CompleterVariables(TZUBDataBase& Base, const QString& Eta, int Mois)
    {
        const auto lignes = RequeteEtape(
            Base, Format(QStringLiteral("SELECT A.ACT_CODE, FPR_RUB_CODE, BUL_PERIODE, LB_MT_2, LB_MT_5, FPR_BASE_COTIS, FPR_CRDS, FPR_FORF_SOC, FPR_TYPE_BASE, "
                                        "FPR_EXCEDENT_RETPREV, FPR_LIB_RUB, IIF((FPE_TAUX_FORF_SOC <> 0) AND (FPR_EXCEDENT_RETPREV <> 0), FPE_TAUX_FORF_SOC, NULL) AS TAUX_FORF_SOC "
                                        "FROM ((((LIGNE_BULLETIN LB LEFT JOIN BULLETIN B ON B.BUL_CODE = LB.BUL_CODE) LEFT JOIN ACTIVITE A ON A.ACT_CODE = B.ACT_CODE) "
                                        "LEFT JOIN FICHE_PARAM_RUBRIQUE FPR ON FPR.FPR_RUB_CODE = LB.RUB_CODE) LEFT JOIN FICHE_PARAM_EVO FPE ON FPE.FPR_ID = FPR.FPR_ID) "
                                        "WHERE LB.RUB_CODE IN (SELECT FPR_RUB_CODE FROM FICHE_PARAM_RUBRIQUE) AND (FPE_DATE_DEBUT <= DATESERIAL(2020, BUL_PERIODE, 1)) AND "
                                        "((FPE_DATE_FIN >= DATESERIAL(2020, BUL_PERIODE, 1) OR (FPE_DATE_FIN = 0) OR (FPE_DATE_FIN IS NULL))) AND (BUL_PERIODE < %d) AND "
                                        "(A.ETA_CODE = %s) ORDER BY A.ACT_CODE, BUL_PERIODE ASC"),
                         {Mois, TexteEtape(Eta)}));
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const auto champ = [&lignes](const char* Nom) -> TField& { return lignes->FieldByName(QLatin1String(Nom)); };
            if (ZUBBdd::CompterNbEnregRequete(Base, Format(QStringLiteral("SELECT * FROM VARIABLE WHERE (VAR_PERIODE = %d) AND (VAR_CODE = %d) AND (ACT_CODE = %d)"),
                                                           {champ("BUL_PERIODE").AsInteger(), champ("FPR_RUB_CODE").AsInteger(), champ("ACT_CODE").AsInteger()})) > 0)
                continue;
            ExecuterEtape(Base, Format(QStringLiteral("INSERT INTO VARIABLE (ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_NAT, VAR_CRDS, VAR_FORF_SOC, VAR_BASE_SAL, VAR_TX_SAL, "
                                                      "VAR_MT_SAL, VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT, VAR_ORIGINE, VAR_ELT_7, VAR_ELT_8, VAR_ELT_9, VAR_ELT_10, "
                                                      "VAR_EXCEDENT_RETPREV, VAR_TYPE_BASE, VAR_LIB, VAR_BASE_COTIS) VALUES (%d, %d, %d, \"F\", %s, %s, NULL, %s, NULL, NULL, "
                                                      "%s, NULL, \"P\", NULL, NULL, %s, NULL, %d, %s, %s, %s)"),
                                       {champ("ACT_CODE").AsInteger(), champ("FPR_RUB_CODE").AsInteger(), champ("BUL_PERIODE").AsInteger(),
                                        BooleenEtape(champ("FPR_CRDS").AsBoolean()), BooleenEtape(champ("FPR_FORF_SOC").AsBoolean()),
                                        MontantEtape(champ("LB_MT_2").AsCurrency()), MontantEtape(champ("LB_MT_5").AsCurrency()),
                                        champ("TAUX_FORF_SOC").IsNull() ? QStringLiteral("NULL") : MontantEtape(champ("TAUX_FORF_SOC").AsCurrency()),
                                        champ("FPR_EXCEDENT_RETPREV").AsInteger(), TexteEtape(champ("FPR_TYPE_BASE").AsString()),
                                        TexteEtape(champ("FPR_LIB_RUB").AsString()), MontantEtape(champ("FPR_BASE_COTIS").AsCurrency())}));
        }
    }
};

// The rubrics of the welfare, mutual and supplementary-pension funds of the delivered parameters.
QStringList RubriquesOC()
{
    return LireColonnePaie(QStringLiteral("DB_C_PAIEMT"),
                           QStringLiteral("SELECT RUB_CODE FROM FAMILLE_RUBRIQUE WHERE ((FAM_CODE = \"TYPCAISSE\") AND (FR_VALEUR IN "
                                          "(\"PREVOYANCE\", \"MUTUELLE\", \"RETRAITE_SUP\")))"),
                           QStringLiteral("RUB_CODE"));
}

QString DirectivesPlafondOC()
{
    QString texte;
    for (const QString& rubrique : RubriquesOC()) texte += TFileRecalcul::Directive(8, rubrique.toInt()) + QStringLiteral("\r\n");
    return texte;
}

QString DirectivesReguleOC()
{
    QString texte;
    for (const QString& rubrique : RubriquesOC())
        texte += QStringLiteral("B10[%1]:= B1[%1]\r\n").arg(rubrique) + TFileRecalcul::Directive(8, rubrique.toInt()) + QStringLiteral("\r\n");
    for (const auto& [element, rubrique] : {std::pair{7, 7010}, std::pair{7, 7012}, std::pair{8, 7010}, std::pair{8, 7012}, std::pair{10, 7010}, std::pair{10, 7012}})
        texte += TFileRecalcul::Directive(element, rubrique) + QStringLiteral("\r\n");
    return texte;
}

// The 2020 exemptions of each establishment: the payslips of the periods its settings name, with
// the directives of the exemption rubric of their period.
class TMajEditionExoCovidEff2020 : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2020) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        QSet<QString> aZero;
        const auto sommes = RequeteEtape(*base, QStringLiteral("SELECT SUM(LB_MT_7) AS MTT, RUB_CODE, ACTIVITE.ETA_CODE FROM (LIGNE_BULLETIN INNER JOIN BULLETIN ON "
                                                               "LIGNE_BULLETIN.BUL_CODE = BULLETIN.BUL_CODE) INNER JOIN ACTIVITE ON BULLETIN.ACT_CODE = ACTIVITE.ACT_CODE "
                                                               "WHERE (RUB_CODE IN (7099, 7098, 7089)) AND (LB_MT_10 <> 1) GROUP BY RUB_CODE, ACTIVITE.ETA_CODE HAVING (SUM(LB_MT_7) = 0)"));
        for (sommes->First(); !sommes->Eof(); sommes->Next())
            aZero.insert(sommes->FieldByName(QStringLiteral("ETA_CODE")).AsString() + u'\t' + sommes->FieldByName(QStringLiteral("RUB_CODE")).AsString());
        const auto etabs = RequeteEtape(*base, QStringLiteral("SELECT ETA_CODE, ETA_PER_EXO_COVID_19, ETA_EXO_COVID_19_JUIN_SEPT, ETA_EXO_COVID_19_OCT_DEC FROM ETABLISSEMENT"));
        for (etabs->First(); !etabs->Eof(); etabs->Next()) {
            const QString eta = etabs->FieldByName(QStringLiteral("ETA_CODE")).AsString();
            QStringList periodes;
            bool aMettre = false;
            const int premier = etabs->FieldByName(QStringLiteral("ETA_PER_EXO_COVID_19")).AsInteger();
            if (aZero.contains(eta + QStringLiteral("\t7099"))) periodes << Choix(premier, {"2, 3, 4", "2, 3, 4, 5", "5"});
            aMettre = premier != -1;
            const int second = etabs->FieldByName(QStringLiteral("ETA_EXO_COVID_19_JUIN_SEPT")).AsInteger();
            if (aZero.contains(eta + QStringLiteral("\t7098")) && second != -1) {
                periodes << Choix(second, {"6", "6, 7", "6, 7, 8", "6, 7, 8, 9", "9"});
                aMettre = true;
            }
            const int troisieme = etabs->FieldByName(QStringLiteral("ETA_EXO_COVID_19_OCT_DEC")).AsInteger();
            if (aZero.contains(eta + QStringLiteral("\t7089")) && troisieme != -1) {
                periodes << Choix(troisieme, {"10", "10, 11", "10, 11, 12", "12"});
                aMettre = true;
            }
            periodes.removeAll(QString());
            if (aMettre && !periodes.isEmpty()) Mettre(*base, eta, periodes.join(QStringLiteral(", ")));
        }
    }

private:
    static QString Choix(int Valeur, std::initializer_list<const char*> Listes)
    {
        return Valeur >= 0 && Valeur < static_cast<int>(Listes.size()) ? QLatin1String(Listes.begin()[Valeur]) : QString();
    }

    static void Mettre(TZUBDataBase& Base, const QString& Eta, const QString& Periodes)
    {
        const QString requete = QStringLiteral("SELECT B.ACT_CODE, A.ETA_CODE, B.BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL, PP_CODE, ACT_STATUT_PROF FROM "
                                               "ACTIVITE A INNER JOIN BULLETIN B ON A.ACT_CODE = B.ACT_CODE WHERE (BUL_PERIODE IN (%1)) AND PP_CODE NOT IN (\"AUD1\", \"D1\", "
                                               "\"D2\", \"DB\", \"DQ\", \"DR\", \"MSAD\", \"MSADQ\", \"PI\", \"GRMS\", \"V3D\") AND (A.ETA_CODE = %2)");
        const auto bulletins = RequeteEtape(Base, requete.arg(Periodes, TexteEtape(Eta)));
        if (bulletins->Eof()) return;
        TFileRecalcul file;
        file.Ajouter(*bulletins, 2020, [](TZUBQuery& Bulletin) {
            const int periode = Bulletin.FieldByName(QStringLiteral("BUL_PERIODE")).AsInteger();
            const int rubrique = periode >= 2 && periode <= 5 ? 7099 : periode >= 6 && periode <= 9 ? 7098 : 7089;
            return Directives({{7, rubrique}, {8, rubrique}, {9, rubrique}});
        });
    }
};

void Enregistrer(const char* Nom, const TMembreFile& Membre)
{
    EnregistrerClasseExecuter(QLatin1String(Nom), [Membre] { return std::unique_ptr<TExecuter>(std::make_unique<TEtapeFile>(Membre)); });
}

} // namespace

void EnregistrerEtapesPaieRecalcul()
{
    const auto fixes = [](std::initializer_list<std::pair<int, int>> Elements) {
        const QString texte = Directives(Elements);
        return [texte] { return texte; };
    };
    Enregistrer("TMaj7561", {2015, false, true,
                             H1 + QStringLiteral("WHERE (BUL_PERIODE <> 0) AND ((BUL_CODE NOT IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE (RUB_CODE = 7561) "
                                                 "AND (LB_MT_6 > 0))) OR (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE (RUB_CODE IN "
                                                 "(2513, 2515, 2462, 2517, 2480, 2473)))))"),
                             [] {
                                 return TFileRecalcul::Directives({TFileRecalcul::Directive(0, 7561), QStringLiteral("B7[7515]:= B6[2515]"),
                                                                   QStringLiteral("B8[7515]:= B6[2462]"), QStringLiteral("B9[7515]:= B6[2513]"),
                                                                   QStringLiteral("B10[7515]:= B6[2517]"), QStringLiteral("B6[7515]:= B6[2480]"),
                                                                   QStringLiteral("B5[7515]:= B6[2473]"), QStringLiteral("B4[7515]:= B6[2474]"),
                                                                   QStringLiteral("B3[7515]:= B6[2475]"), QStringLiteral("B2[7515]:= B6[2476]"),
                                                                   QStringLiteral("B1[7515]:= B6[2463]")});
                             }});
    Enregistrer("TMajAF2016", {2016, false, true,
                               H1 + QStringLiteral("WHERE (BUL_PERIODE > 0) AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE (RUB_CODE = 2120) "
                                                   "OR (RUB_CODE = 2122)))"),
                               fixes({{0, 7561}, {4, 7562}})});
    Enregistrer("TMajLODEOM2016", {2016, false, true,
                                   H1 + QStringLiteral("WHERE (BUL_PERIODE > 0) AND ((BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE RUB_CODE IN "
                                                       "(550, 571, 572, 573, 325, 257, 326, 327, 328, 356))) OR (B.ACT_CODE IN (SELECT DISTINCT(ACT_CODE) FROM VARIABLE "
                                                       "WHERE (VAR_CODE = 2560) AND (VAR_BASE_SAL <> 0))))"),
                                   fixes({{0, 7462}, {0, 7561}, {4, 7562}})});
    Enregistrer("TMajLODEOM2016SansAf", {2016, false, true,
                                         H1 + QStringLiteral("WHERE (BUL_PERIODE > 0) AND ((BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE "
                                                             "(RUB_CODE = 2462) OR (RUB_CODE = 2463))))"),
                                         fixes({{0, 7462}})});
    Enregistrer("TMajRecalculExoACCRE", {2017, false, true,
                                         H1 + QStringLiteral("WHERE (ACT_DATE_ENT >= DATESERIAL(2017, 1, 1)) AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM "
                                                             "LIGNE_BULLETIN WHERE (RUB_CODE IN (2260, 2264))))"),
                                         fixes({{0, 7515}})});
    Enregistrer("TMaj7560", {2019, false, true,
                             H1 + QStringLiteral("WHERE (BUL_PERIODE <> 0) AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE (RUB_CODE = 153) "
                                                 "AND (LB_MT_3 <> 0)))"),
                             fixes({{0, 7560}})});
    Enregistrer("TMajHSDefiscalisee", {2019, false, true,
                                       H1 + QStringLiteral("WHERE (BUL_PERIODE <> 0) AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE ((RUB_CODE = 4996))))"),
                                       fixes({{7, 4996}, {8, 4996}})});
    const auto fillon = fixes({{9, 7562}, {9, 2561}, {9, 2571}, {4, 7563}});
    Enregistrer("TMajFillonOct2019", {2019, false, false, Q3, fillon});
    Enregistrer("TMajFillonDec2019", {2019, false, false,
                                      Q3 + QStringLiteral(" AND (BUL_CODE IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE ((RUB_CODE = 7563) AND (LB_MT_4 = 0))))"),
                                      fillon});
    Enregistrer("TMajAbattFillon2020", {2020, true, false, H1 + QStringLiteral("WHERE (BUL_PERIODE <> 0)"),
                                        fixes({{7, 868}, {7, 872}, {7, 873}, {7, 861}, {7, 862}, {7, 863}, {7, 864}, {7, 866}, {7, 867}, {10, 7567}, {1, 7562},
                                               {8, 7567}, {7, 2020}, {7, 9050}})});
    Enregistrer("TMajReguleCOVID", {2020, true, false, Q6,
                                    fixes({{0, 7631}, {0, 7632}, {0, 7633}, {0, 7634}, {0, 7635}, {0, 7636}, {0, 7637}, {0, 7638}, {0, 7639}, {0, 7640}})});
    const TMembreFile plafondOC{2020, true, false, Q6, DirectivesPlafondOC};
    EnregistrerClasseExecuter(QStringLiteral("TMajRegulePlafondOC"),
                              [plafondOC] { return std::unique_ptr<TExecuter>(std::make_unique<TMajRegulePlafondOC>(plafondOC)); });
    Enregistrer("TMajReguleOC", {2021, true, false, H2 + QStringLiteral("WHERE (BUL_PERIODE IN (1, 2)) AND (RUB_CODE = 1829) AND (LB_MT_3 <> 0)"), DirectivesReguleOC});
    EnregistrerEtape<TMajEditionExoCovidEff2020>(QStringLiteral("TMajEditionExoCovidEff2020"));
    Enregistrer("TMajFillonRemInfSmic", {2022, false, false,
                                         QStringLiteral("SELECT B.ACT_CODE, A.ETA_CODE, B.BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL FROM (ACTIVITE A INNER JOIN "
                                                        "BULLETIN B ON A.ACT_CODE = B.ACT_CODE) INNER JOIN LIGNE_BULLETIN ON B.BUL_CODE = LIGNE_BULLETIN.BUL_CODE WHERE "
                                                        "(RUB_CODE = 110) AND (BUL_PERIODE <> 0)"),
                                         fixes({{6, 7561}})});
}
