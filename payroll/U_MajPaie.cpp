// The payroll parameter update: the commands newer than the commons' version, applied by domain.
#include "U_MajPaie.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "TAttente.h"
#include "U_MajPaie_Commande.h"
#include "U_PaieSQL.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A Jet commons file is kept as it was before the update, beside it.
void SauvegarderCommun()
{
    // The path is joined in its Windows form and then mapped to a local one. When no such file
    // exists there is nothing to keep, and the update goes on without a copy.
    const QString commun = CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("C_PAIE.MDB")));
    if (commun.isEmpty() || !QFileInfo(commun).isFile()) return;
    const QString sauvegarde = QFileInfo(commun).dir().filePath(QStringLiteral("C_PAIE.SAV"));
    // QFile::copy refuses to overwrite, so the previous copy must go first; a single generation is
    // kept.
    QFile::remove(sauvegarde);
    if (!QFile::copy(commun, sauvegarde))
        throw EInOutError(QStringLiteral("Copie du fichier \"%1\" vers \"%2\" impossible !").arg(commun, sauvegarde));
}

} // namespace

TMajPaie::TMajPaie()
    : FichierMJP(FichierEchangeSeqRub())
    , R(std::make_unique<TRapports>())
{
}

TMajPaie::~TMajPaie() = default;

// Compares the highest delivered version with that of the commons, exports what lies between them
// to the exchange file, applies it and then runs the repairs. Commons at 90 facing a delivery at
// 95 receive the commands above 90 and end at 95.
void TMajPaie::MettreAJour(bool AfficherCompteRendu)
{
    const int livree = LireEntierPaie(AliasCPaieMT, QStringLiteral("SELECT MAX(MAJ_VERSION) as VERSION_MAXI FROM MAJ_PAIE "),
                                      QStringLiteral("VERSION_MAXI"));
    const int version =
        LireEntierPaie(AliasCPaie, QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE "), QStringLiteral("VER_NUM"));
    TImportationSeqRub seqRub;
    // The export runs only when the commons are behind, and its false result means that there is
    // nothing to apply.
    const bool aAppliquer = version < livree && seqRub.ExporterFichierMJP(version);
    // Commons without new commands still go on when they are older than 87, because the repairs
    // below depend on their version alone.
    if (!aAppliquer && version >= 87) return;
    // The copy is taken before the transaction opens, and a failed copy throws, so nothing has
    // been written by then.
    if (aAppliquer) SauvegarderCommun();
    TZUBDataBase* base = RechercherDataBase(AliasCPaie);
    if (!base) throw EGestion(QStringLiteral("Base de données \"%1\" introuvable !").arg(AliasCPaie));
    // The commands, the new version and the repairs the old version calls for are one unit: a
    // repair failing half-way leaves the version where it was, so the next opening runs it again
    // instead of leaving it half-done behind a version that no longer asks for it.
    TZUBTransactionEcriture transaction(*base);
    if (aAppliquer) {
        FichierMJP = seqRub.FichierMJP;
        AfficherRapport = AfficherCompteRendu;
        const QString local = CheminWindows::VersLocal(FichierMJP);
        QFile fichier(local);
        int lignes = 0;
        // The line count serves only as the maximum of the progress display; a file that cannot be
        // opened is dealt with in AppliquerCommandes.
        if (fichier.open(QIODevice::ReadOnly)) lignes = fichier.readAll().count('\n');
        AppliquerCommandes(lignes);
        // The table is emptied first so that it holds one row, with the delivered version.
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("DELETE * FROM VERSION_SOCIALE"));
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("INSERT INTO VERSION_SOCIALE (VER_NUM) VALUES (%1)").arg(livree));
    }
    // These tests use the version read at the start, not the one just written: commons at 30 get
    // both repairs, commons at 60 only the second.
    if (version < 40) ReparerParametrageVersion40();
    if (version < 87) ReparerParametrageVersion87();
    transaction.Valider();
    // Shown after the commit, so a failed update never displays a report of changes that were
    // undone.
    if (aAppliquer && AfficherRapport && !FRapport.isEmpty())
        RapportPaie().Afficher(QStringLiteral("Rapport de mise à jour du paramétrage de paie"), FRapport);
}

void TMajPaie::AppliquerCommandes(int NbLignes)
{
    const QString local = CheminWindows::VersLocal(FichierMJP);
    if (local.isEmpty() || !QFileInfo(local).isFile()) return;
    R->Vider();
    FRapport.clear();
    QFile fichier(local);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(FichierMJP, fichier.errorString()));
    TAttente attente(QStringLiteral("AttenteMajPaie"));
    attente.SetValeurMax(NbLignes);
    // The loop is the callback of the wait object and uses fichier by reference, so the file has
    // to stay open until Executer returns.
    attente.SurTraitement = [&](TAttente* Sender) {
        while (!fichier.atEnd()) {
            QByteArray octets = fichier.readLine();
            while (octets.endsWith('\n') || octets.endsWith('\r')) octets.chop(1);
            // Blank lines move the position too, since they were counted in the maximum.
            Sender->SetPosition(Sender->Position() + 1);
            if (octets.isEmpty()) continue;
            const TypeMajPaie commande = LireLigneEchange(CodePage::DecoderAnsi(octets), 0);
            static const QHash<QChar, QString> libelles{
                {u'B', QStringLiteral("Libellés DUCS")}, {u'L', QStringLiteral("Libellés")},
                {u'O', QStringLiteral("Paramètres OD-DUCS")}, {u'P', QStringLiteral("Plans de paie")},
                {u'R', QStringLiteral("Rubriques")}, {u'V', QStringLiteral("Variable")}, {u'F', QStringLiteral("Fichier")}};
            const QChar lettre = LettreDomaine(commande.Domaine);
            if (lettre == u'C') Sender->SetTexte(QStringLiteral("Ligne de caisse"));
            else if (lettre == u'S') Sender->SetTexte(QStringLiteral("Rubrique"));
            else Sender->SetTexte(QStringLiteral("Traitement en cours... ") + libelles.value(lettre));
            Appliquer(commande);
        }
    };
    attente.Executer();
    ConstruireRapport();
}

// Sends a command to the handler of its domain letter: "RUB" gives 'R' and reaches LignesRubrique.
// An unknown domain gives a null character and is ignored without a report line.
void TMajPaie::Appliquer(const TypeMajPaie& M)
{
    switch (LettreDomaine(M.Domaine).unicode()) {
    case 'R': LignesRubrique(M); break;
    case 'P': LignesPlanPaie(M); break;
    case 'O': ParamODDucs(M); break;
    case 'L': Libelles(M); break;
    case 'B': LibellesDucs(M); break;
    case 'V': Variables(M); break;
    case 'F': FichiersDonnees(M); break;
    case 'S': SuppressionsRubrique(M); break;
    case 'C': LignesCaisse(M); break;
    default: break;
    }
}

// Joins the lists filled by the handlers in the fixed order below, a blank line closing each
// section. Empty lists leave no title, so a run without report lines gives an empty FRapport,
// which MettreAJour tests before showing it.
void TMajPaie::ConstruireRapport()
{
    FRapport.clear();
    const QList<std::pair<const char*, const QStringList*>> sections{
        {"RUBRIQUES :", &R->Rubrique},
        {"PLANS DE PAIE :", &R->PlanPaie},
        {"LIBELLES :", &R->Libelle},
        {"LIBELLES DUCS :", &R->LibelleDucs},
        {"PARAMETRAGE OD DUCS :", &R->ParamODDucs},
        {"VARIABLES :", &R->Variable},
        {"FICHIERS DE DONNEES :", &R->FicDonnees},
        {"SUPPRESSIONS DE RUBRIQUES EN BASE STANDARD UTILISÉES DANS LES PLANS DE PAIE PERSO:", &R->SuppRubrique},
        {"LIGNES DE CAISSE :", &R->LigneCaisse}};
    for (const auto& [titre, lignes] : sections) {
        if (lignes->isEmpty()) continue;
        FRapport << QString::fromUtf8(titre) << *lignes << QString();
    }
}
