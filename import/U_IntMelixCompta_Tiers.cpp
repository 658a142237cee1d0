// The dossier's side records of an interface file: third parties ("T") and their banks ("I")
// written at once into the dossier; the dossier's banks ("B"), quantity units ("Q") and grouping
// codes ("R") queued as statements for the end of the file; the dossier's observation ("O"); the
// deletion of entries imported earlier ("5"). Every value read from the file reaches a queued
// statement through the SQL-literal helpers, so a quote in a label lands intact.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_GenEcrSuppression.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

const QString EnregT = QStringLiteral("COMPTA_ENREG_TYPE_T");
const QString EnregI = QStringLiteral("COMPTA_ENREG_TYPE_I");
const QString EnregB = QStringLiteral("COMPTA_ENREG_TYPE_B");
const QString EnregQ = QStringLiteral("COMPTA_ENREG_TYPE_Q");

// The table's index for the scope of a search, the primary key back on every way out.
class TGardeIndex {
public:
    TGardeIndex(TZUBTable& Table, const QString& Index) : FTable(Table) { FTable.SetIndexName(Index); }
    ~TGardeIndex()
    {
        if (FTable.State() == dsEdit || FTable.State() == dsInsert)
            FTable.Cancel();
        FTable.SetIndexName(QStringLiteral("PrimaryKey"));
    }
    TGardeIndex(const TGardeIndex&) = delete;
    TGardeIndex& operator=(const TGardeIndex&) = delete;

private:
    TZUBTable& FTable;
};

// "DATESERIAL(y, m, d)" of a "yyyymmdd" field, the zero date when blank.
QString DateSerial(const QString& Valeur)
{
    return ZUBValSQLJet::LaDate(DateAAAAMMJJ(Valeur));
}

}   // namespace

// ---- third party "T"

void TImportationComptaMelix::ImporterTiers(const QString& Ligne)
{
    FImportTypeT = true;
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), EnregT); };
    const QString nom = champ("INTIE_RS");
    const QString siren = champ("INTIE_SIREN");
    const QString prenom = champ("INTIE_PRENOM");
    TZUBTable& tiers = TableTiers();
    const QString compte = CreerCompteImporte(Dossier(), champ("INTIE_CPT_CODE"), QString(), CompteCree);
    bool misAJour = false;
    {
        TGardeIndex garde(tiers, QStringLiteral("CPT_CODE"));
        for (bool trouve = tiers.FindKey({Variant(compte)}); trouve && !tiers.Eof()
                                                              && tiers.FieldByName(QStringLiteral("CPT_CODE")).AsString() == compte;
             tiers.Next()) {
            const bool memeNom = tiers.FieldByName(QStringLiteral("TIER_RS")).AsString() == nom;
            misAJour = prenom.trimmed().isEmpty()
                           ? memeNom || tiers.FieldByName(QStringLiteral("TIER_SIREN")).AsString() == siren
                           : memeNom || tiers.FieldByName(QStringLiteral("TIER_PRENOM")).AsString() == prenom;
            if (misAJour)
                break;
        }
        if (misAJour)
            ZUBBdd::EditerEnreg(tiers);
        else
            ZUBBdd::AjouterEnreg(tiers);
        for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_T)); ++i) {
            QString valeur;
            ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_T, valeur);
            const QString dest = QString::fromLatin1(COMPTA_ENREG_TYPE_T[i].Dest);
            if (dest == u"TIER_REGL" && valeur.trimmed().isEmpty())
                valeur = QStringLiteral("R");
            tiers.FieldByName(dest).SetAsString(valeur);
        }
        ZUBBdd::ValiderEnreg(tiers);
        DernierTiers = tiers.FieldByName(QStringLiteral("TIER_CODE")).AsInteger();
    }
    if (misAJour)
        ++NbLignesTiersMaj;
    else
        ++NbLignesTiers;
}

// ---- bank of the last third party "I"

void TImportationComptaMelix::ImporterBanqueTiers(const QString& Ligne)
{
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), EnregI); };
    // The dates are read first: a date that is not one fails the line before anything is written.
    const TDateTime dateRum = DateAAAAMMJJ(champ("INI_DATE_RUM"));
    const TDateTime dateFrst = DateAAAAMMJJ(champ("INI_DATE_FRST"));
    if (!TableBANQUE)
        TableBANQUE = ZUBBdd::CreerTable(DataModuleBDDCompta().DatabaseD_COMPTA(), QStringLiteral("BANQUE"),
                                         QStringLiteral("PrimaryKey"));
    TZUBTable& banque = *TableBANQUE;
    const QString etab = champ("INI_ETA"), guichet = champ("INI_GUI"), numero = champ("INI_CPT");
    bool misAJour = false;
    int codeBanque = 0;
    {
        TGardeIndex garde(banque, QStringLiteral("TIE_CODE"));
        for (bool trouve = banque.FindKey({Variant(DernierTiers)});
             trouve && !banque.Eof() && banque.FieldByName(QStringLiteral("TIER_CODE")).AsInteger() == DernierTiers;
             banque.Next()) {
            misAJour = banque.FieldByName(QStringLiteral("BQE_ETAB")).AsString() == etab
                       && banque.FieldByName(QStringLiteral("BQE_GUICHET")).AsString() == guichet
                       && banque.FieldByName(QStringLiteral("BQE_CPT")).AsString() == numero;
            if (misAJour)
                break;
        }
        if (misAJour)
            ZUBBdd::EditerEnreg(banque);
        else
            ZUBBdd::AjouterEnreg(banque);
        for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_I)); ++i) {
            const QString dest = QString::fromLatin1(COMPTA_ENREG_TYPE_I[i].Dest);
            if (dest.isEmpty() || dest == u"BQE_DATE_RUM" || dest == u"BQE_DATE_FRST")
                continue;
            QString valeur;
            ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_I, valeur);
            if (dest == u"BQE_REGL" && valeur.trimmed().isEmpty())
                valeur = QStringLiteral("R");
            banque.FieldByName(dest).SetAsString(valeur);
        }
        banque.FieldByName(QStringLiteral("BQE_DATE_RUM")).SetAsDateTime(dateRum);
        banque.FieldByName(QStringLiteral("BQE_DATE_FRST")).SetAsDateTime(dateFrst);
        banque.FieldByName(QStringLiteral("TIER_CODE")).SetAsInteger(DernierTiers);
        ZUBBdd::ValiderEnreg(banque);
        codeBanque = banque.FieldByName(QStringLiteral("BQE_CODE")).AsInteger();
    }
    if (champ("INI_DEF") == u"O") {
        TZUBTable& tiers = TableTiers();
        if (tiers.FindKey({Variant(DernierTiers)})) {
            ZUBBdd::EditerEnreg(tiers);
            tiers.FieldByName(QStringLiteral("BQE_CODE")).SetAsInteger(codeBanque);
            ZUBBdd::ValiderEnreg(tiers);
        }
    }
    if (misAJour)
        ++NbLignesBanqTiersMaj;
    else
        ++NbLignesBanqTiers;
}

TZUBTable& TImportationComptaMelix::TableTiers()
{
    if (!TABLETIERS)
        TABLETIERS = ZUBBdd::CreerTable(DataModuleBDDCompta().DatabaseD_COMPTA(), QStringLiteral("TIERS"),
                                        QStringLiteral("PrimaryKey"));
    return *TABLETIERS;
}

// ---- bank of the dossier "B", written into the commons at the end of the file

void TImportationComptaMelix::ImporterBanqueDossier(const QString& Ligne)
{
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), EnregB).trimmed(); };
    QString journal = champ("INQ_JLT");
    NettoyerCode(journal);
    const QString cle = champ("INQ_ETA") + u'-' + champ("INQ_GUI") + u'-' + champ("INQ_CPT");
    if (ListeBanques.IndexOf(cle) >= 0)
        return;
    QStringList valeurs;
    for (const char* nom : {"INQ_LIB", "INQ_DOM", "INQ_ETA", "INQ_GUI", "INQ_CPT", "INQ_IBAN", "INQ_SWIFT", "INQ_EMET"})
        valeurs << ZUBValSQLJet::Texte(champ(nom));
    valeurs << ZUBValSQLJet::Texte(journal);
    for (const char* nom : {"INQ_TITU", "INQ_NUMV", "INQ_NATV", "INQ_HAMEAU", "INQ_CPLT", "INQ_CP", "INQ_BUR", "INQ_RUM"})
        valeurs << ZUBValSQLJet::Texte(champ(nom));
    valeurs << DateSerial(champ("INQ_DATE_RUM")) << DateSerial(champ("INQ_DATE_FRST"));
    valeurs << ZUBValSQLJet::Texte(CodeCabinet()) << ZUBValSQLJet::Texte(CodeDossier());
    ListeInsertBanque.Add(
        QStringLiteral("INSERT INTO BANQUE (BQE_LIB, BQE_DOM, BQE_ETAB, BQE_GUICHET, BQE_CPT, BQE_IBAN, BQE_SWIFT, "
                       "BQE_EMETTEUR, JNL_CODE, BQE_TITULAIRE, BQE_NUM_VOIE, BQE_NAT_VOIE, BQE_HAMEAU, BQE_CPLT, "
                       "BQE_POSTAL, BQE_BUREAU, BQE_RUM, BQE_DATE_RUM, BQE_DATE_FRST, CAB_CODE, DOS_CODE) VALUES (%1)")
            .arg(valeurs.join(u',')));
    ListeBanques.Add(cle);
}

// ---- quantity unit "Q"

void TImportationComptaMelix::ImporterUnite(const QString& Ligne)
{
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), EnregQ); };
    const QString code = champ("INQTE_CODE");
    if (ListeUnite.IndexOf(code) >= 0)
        return;
    // The number of decimals and the four bounds go into numeric columns: a blank one is 0 (a unit
    // without bounds is still a unit), any other text must be a number, so that nothing read can
    // change the statement.
    const QString decimales = champ("INQTE_DEC").trimmed();
    QStringList bornes;
    for (const char* nom : {"INQTE_MINQTE", "INQTE_MAXQTE", "INQTE_MINPRIXUNI", "INQTE_MAXPRIXUNI"}) {
        const QString borne = champ(nom).trimmed();
        bornes << ZUBValSQL::Monnaie(borne.isEmpty() ? Currency() : StrToCurr(borne));
    }
    ListeInsertUnite.Add(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, "
                                        "UN_MINPRIXUNI, UN_MAXPRIXUNI) VALUES (%1, %2, %3, %4)")
                             .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(champ("INQTE_LIB")),
                                  QString::number(decimales.isEmpty() ? 0 : StrToInt(decimales)),
                                  bornes.join(QStringLiteral(", "))));
    ListeUnite.Add(code);
}

// ---- grouping code "R"

void TImportationComptaMelix::ImporterRegroupement(const QString& Ligne)
{
    const QString code = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_R, "INR_CODE"));
    if (ListeRegroupements.IndexOf(code) >= 0)
        return;
    ListeInsertRegroupement.Add(QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES (%1, %2)")
                                    .arg(ZUBValSQLJet::Texte(code),
                                         ZUBValSQLJet::Texte(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_R, "INR_LIB")))));
    ListeRegroupements.Add(code);
}

// ---- observation "O"

void TImportationComptaMelix::AjouterObservation(const QString& Ligne)
{
    const QString texte = Ligne.mid(1, 250).trimmed();
    if (PremiereLigneTypeO)
        Observation = texte;
    else
        Observation += QStringLiteral("\r\n") + texte;
    PremiereLigneTypeO = false;
}

void TImportationComptaMelix::EcrireObservation()
{
    if (!DossierOuvert())
        return;
    auto dossier = ZUBBdd::CreerTable(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"));
    if (!dossier->FindKey({Variant(CodeCabinet()), Variant(CodeDossier())}))
        return;
    ZUBBdd::EditerEnreg(*dossier);
    dossier->FieldByName(QStringLiteral("DOS_OBS")).SetAsString(Observation);
    ZUBBdd::ValiderEnreg(*dossier);
    Observation.clear();
}

// ---- deletion of the entries of a reference "5"

void TImportationComptaMelix::SupprimerEcrituresReference(const QString& Ligne)
{
    ReferenceAEffacer = Champ(Ligne, Type2("INT_EIC"));
    if (!ReferenceAEffacer.startsWith(QStringLiteral("C$")))
        return;
    int annee = 0, mois = 0, jour = 0;
    LireDateAAMMJJ(Champ(Ligne, Type2("INT_DAT")), annee, mois, jour);
    QList<int> codes;
    {
        auto requete = ZUBBdd::CreerRequete(
            DataModuleBDDCompta().DatabaseD_COMPTA(),
            QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE (ECR_ANNEE = %1) AND (ECR_MOIS = %2) AND (ECR_REF = %3)")
                .arg(QString::number(annee), QString::number(mois), ZUBValSQLJet::Texte(ReferenceAEffacer)),
            true);
        for (requete->First(); !requete->Eof(); requete->Next())
            codes << requete->FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
    }
    // The result is not examined: an entry the engine keeps (blocked, supervised, before the
    // definitive edition, or a reversal refused) stays in place.
    for (const int code : codes)
        SupprimerOuExtournerEcriture(code, false, true, {}, true, false, true, false);
}
