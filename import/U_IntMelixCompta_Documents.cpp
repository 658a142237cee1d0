// Document links of imported entries: a "G" sub-record names a document to file in the dossier's
// document store and to link to the entry or to its last line. For a firm that works with the
// client platform the document goes to the platform's store; the web portal's road (client-access
// mode) is not part of this program yet, so there the report says the document was not filed and
// no document goes missing in silence. For a firm without either the records do nothing.

#include "U_IntMelixCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsGestion_PositionDate.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString AAAAMMJJ(TDateTime Date)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    return QStringLiteral("%1%2%3").arg(annee, 4, 10, QLatin1Char('0')).arg(mois, 2, 10, QLatin1Char('0')).arg(jour, 2, 10, QLatin1Char('0'));
}

QString JJMMAA(TDateTime Date)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    return QStringLiteral("%1/%2/%3").arg(jour, 2, 10, QLatin1Char('0')).arg(mois, 2, 10, QLatin1Char('0')).arg(annee % 100, 2, 10, QLatin1Char('0'));
}

// The journal's classification plan; 0 when the journal has none or is unknown.
int PlanJournal(const QString& Journal)
{
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT ARBOGED_ID FROM JOURNAL WHERE JNL_CODE = :JNL"), false);
    requete->ParamByName(QStringLiteral("JNL")).DataType = ftString;
    requete->ParamByName(QStringLiteral("JNL")).Value = Variant(Journal);
    requete->Open();
    if (requete->IsEmpty())
        return 0;
    const int plan = requete->Fields(0).AsInteger();
    return plan == -1 ? 0 : plan;
}

}   // namespace

void TImportationComptaMelix::PremierPassageGED()
{
    PremierPassGed = false;
    if (!CabinetAvecUqaClient())
        return;
    QString codeGed = VarToStr(ModuleCommun().ChampDossier(QStringLiteral("ADR_CODE"))).trimmed();
    if (codeGed.isEmpty())
        codeGed = CodeDossier();
    RecupZUBGed = TRecupZUBGed::Creer();
    if (RecupZUBGed && RecupZUBGed->Connecter() && RecupZUBGed->DefinirCodeDossier(codeGed)) {
        TypeGOk = true;
        // The "CSAI" plan is the portal's to give; until it is known a record needs its own plan
        // or its journal's.
        ArboGEDCSAI = -1;
        return;
    }
    const QString raison = RecupZUBGed ? RecupZUBGed->GetMessageErreur()
                                       : QStringLiteral("La GED de la plateforme client n'est pas accessible.");
    ListeErr.Add(QStringLiteral("LIAISON GED : \"%1\"").arg(raison));
}

void TImportationComptaMelix::ImporterLienGED(const QString& Ligne, IGenererEcriture& Generateur)
{
    if (!TypeGOk) {
        SignalerDocumentNonClasse(Ligne, Generateur.Ecriture());
        return;
    }
    const TLigneEcriture derniere = Generateur.NbLignes() > 0 ? Generateur.LLignes(Generateur.NbLignes() - 1) : TLigneEcriture();
    ClasserDocumentPlateforme(Ligne, Generateur.Ecriture(), derniere, [&Generateur](const QString& Code, bool Ligne, int Cible) {
        if (Ligne)
            Generateur.AjouterGEDLigneEcriture(Code, Cible, DossierPublieSurWeb(false));
        else
            Generateur.AjouterGEDEcriture(Code, Cible, DossierPublieSurWeb(false));
    });
}

void TImportationComptaMelix::ImporterLienGEDHisto(const QString& Ligne, IGenererEcritureHisto& Generateur)
{
    if (!TypeGOk) {
        SignalerDocumentNonClasse(Ligne, Generateur.LireEcritureHisto());
        return;
    }
    const TLigneEcriture derniere = Generateur.NbLignes() > 0 ? Generateur.LLignes(Generateur.NbLignes() - 1) : TLigneEcriture();
    ClasserDocumentPlateforme(Ligne, Generateur.LireEcritureHisto(), derniere, [&Generateur](const QString& Code, bool Ligne, int Cible) {
        if (Ligne)
            Generateur.AjouterGEDLigneEcriture(Code, Cible, DossierPublieSurWeb(false));
        else
            Generateur.AjouterGEDEcriture(Code, Cible, DossierPublieSurWeb(false));
    });
}

void TImportationComptaMelix::ClasserDocumentPlateforme(const QString& Ligne, const TEcriture& Ecriture,
                                                       const TLigneEcriture& DerniereLigne,
                                                       const std::function<void(const QString&, bool, int)>& Lier)
{
    const QString el = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_EL")).trimmed();
    const QString piece = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_PIECE"));
    const QString origine = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_ORIGINE"));
    const QString arbo = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_ARBO_ID"));
    QString chemin = piece.trimmed().replace(u'\\', u'/');
    if (!chemin.contains(u'/'))
        chemin = QFileInfo(Fichier()).absoluteDir().filePath(chemin);
    const QString nom = QFileInfo(chemin).completeBaseName();

    QString libelle;
    TDateTime date;
    if (el == u"E") {
        libelle = QStringLiteral("la ligne d'écriture");
        date = EncodeDate(Ecriture.ECR_ANNEE, Ecriture.ECR_MOIS, 1);
    } else if (el == u"L") {
        libelle = QStringLiteral("l'écriture");
        date = EncodeDate(Ecriture.ECR_ANNEE, Ecriture.ECR_MOIS, qMax<int>(1, DerniereLigne.LE_JOUR));
    }
    const QString contexte = QStringLiteral("%1 du journal %2 en date du %3").arg(libelle, Ecriture.JNL_CODE, JJMMAA(date));

    int plan = arbo.trimmed().toInt();
    if (plan == 0)
        plan = PlanJournal(Ecriture.JNL_CODE);
    if (plan == 0)
        plan = ArboGEDCSAI;
    if (plan == -1) {
        ListeErr.Add(QStringLiteral("Liaison GED : Fichier non envoyé dans la GED. Pas de plan de classement sur ") + contexte);
        return;
    }
    const QString identifiant = IdentifiantDocumentGed(chemin, nom, plan, AAAAMMJJ(date), origine.trimmed());
    if (identifiant.isEmpty() || identifiant == u"0") {
        if (!QFile::exists(chemin))
            return;
        const QString pourPiece = DerniereLigne.LE_PIECE.trimmed().isEmpty()
                                      ? QStringLiteral(".")
                                      : QStringLiteral(" pour la pièce %1.").arg(DerniereLigne.LE_PIECE.trimmed());
        ListeErr.Add(QStringLiteral("Liaison GED : %1 Sur %2").arg(RecupZUBGed->GetMessageErreurComplet(), contexte) + pourPiece);
        return;
    }
    if (el == u"E")
        Lier(QStringLiteral("GED;") + identifiant, false, Ecriture.ECR_CODE);
    else if (el == u"L")
        Lier(QStringLiteral("GED;") + identifiant, true, DerniereLigne.LE_CODE);
    if (FEffacementDocGED)
        QFile::remove(chemin);
}

QString TImportationComptaMelix::IdentifiantDocumentGed(const QString& Chemin, const QString& NomDocument, int Plan,
                                                        const QString& DateDocument, const QString& Origine)
{
    if (!QFile::exists(Chemin)) {
        ListeErr.Add(QStringLiteral("Liaison GED : Fichier \"%1\" non envoyé dans la GED car il est introuvable : ").arg(NomDocument));
        ListeErr.Add(QStringLiteral("  %1").arg(Chemin));
        return QString();
    }
    const int deja = FListeDocGed.IndexOfName(Chemin);
    if (deja >= 0)
        return FListeDocGed.ValueFromIndex(deja);
    QString exercice = RecupZUBGed->RecupererAnneeExercice(DateDocument);
    if (exercice.isEmpty()) {
        const TPeriode periode = PeriodeMillesimeDate(false, EncodeDate(DateDocument.left(4).toInt(), DateDocument.mid(4, 2).toInt(),
                                                                        DateDocument.mid(6, 2).toInt()));
        exercice = RecupZUBGed->CreerExercice(AAAAMMJJ(periode.Fin), AAAAMMJJ(periode.Deb));
        if (exercice.isEmpty())
            ListeErr.Add(QStringLiteral("Liaison GED : ") + RecupZUBGed->GetMessageErreurComplet());
    }
    // No criteria, no signature, no creation date: the store dates the document itself.
    const QString identifiant =
        RecupZUBGed->AjouterDocumentAuto(Chemin, QString::number(Plan), NomDocument, Origine, exercice, QString(), 0, 0, true);
    if (identifiant.isEmpty())
        return QString();
    if (identifiant != u"0") {
        FListeDocGed.Add(Chemin + u'=' + identifiant);
        return identifiant;
    }
    // The store already holds it: the identifier it was filed under during this import.
    for (int i = 0; i < FListeDocGed.Count(); ++i)
        if (FListeDocGed.Names(i).contains(NomDocument))
            return FListeDocGed.ValueFromIndex(i);
    return identifiant;
}

// Reached only when a document store was announced (client-access mode): the document stays
// where it is and the entry is imported without its link.
void TImportationComptaMelix::SignalerDocumentNonClasse(const QString& Ligne, const TEcriture& Ecriture)
{
    const QString chemin = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_PIECE"));
    ListeErr.Add(QStringLiteral("Liaison GED : Fichier \"%1\" non envoyé dans la GED, sur l'écriture du journal %2 : "
                                "aucune GED n'est accessible.")
                     .arg(QFileInfo(chemin.trimmed().replace(u'\\', u'/')).completeBaseName(), Ecriture.JNL_CODE));
}
