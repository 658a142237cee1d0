#include "U_IntMelixImportation.h"

#include "ArretSysteme.h"
#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_UtilsDivers.h"
#include "U_ZUBLog.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

const QString TitreInterface = QStringLiteral("Interface en cours...");

// The name with its extension replaced by ".ERR" (added when there is none).
QString NomErreur(const QString& chemin)
{
    const QFileInfo info(chemin);
    const QString nom = info.fileName();
    const qsizetype point = nom.lastIndexOf(u'.');
    return info.dir().filePath((point > 0 ? nom.left(point) : nom) + QStringLiteral(".ERR"));
}

// The lines the progress counts for one line of the cut (its text without the CRs that ended it):
// as a text file's lines are counted, LF, CR LF and a lone CR each end a line, and a last line
// without end counts. A CR inside the text ends one; the CRs that ended it, one each, and an LF
// alone (or the end of the file) one.
int LignesComptees(QByteArrayView Texte, qsizetype CrFinaux)
{
    int lignes = int(std::max<qsizetype>(CrFinaux, 1));
    for (const char* cr = Texte.data(), *fin = cr + Texte.size();
         (cr = static_cast<const char*>(std::memchr(cr, '\r', fin - cr))); ++cr)
        ++lignes;
    return lignes;
}

} // namespace

TListeAvertissements::TListeAvertissements()
{
    SetSorted(true);
    SetDuplicates(dupIgnore);
}

int TListeAvertissements::CompareStrings(const QString& s1, const QString& s2) const
{
    // One per thread: a collator is not meant to be shared between threads.
    thread_local const QCollator numerique = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    const int ordre = numerique.compare(s1, s2);
    if (ordre != 0)
        return ordre < 0 ? -1 : 1;
    return TStringList::CompareStrings(s1, s2);
}

TImportation::TImportation() : FAttente(std::make_unique<TAttente>())
{
    FAttente->SetTitre(TitreInterface);
    FAttente->SurTraitement = [this](TAttente*) { ExecuterTraitement(); };
    for (const TTypeEnregistrement& type : ComptaEnregTypes())
        ObjectDictionaryComptaEnregTypes.insert(QString::fromLatin1(type.Nom),
                                                CreerDictionnairePositions(type.Champs));
}

TImportation::~TImportation() = default;

void TImportation::Executer()
{
    if (TailleFichier(FFichier) == 0)
        return;
    if (FAttenteAppelant && FAttenteAppelant->EnCours())
        ExecuterTraitement();
    else
        FAttente->Executer();
}

void TImportation::ExtraireChamp(const QString& Ligne, const QString& NomChamp, QString& Valeur, bool OEM,
                                 const QString& NomEnregistrement) const
{
    Valeur.clear();
    const auto dictionnaire = ObjectDictionaryComptaEnregTypes.constFind(NomEnregistrement);
    if (dictionnaire == ObjectDictionaryComptaEnregTypes.cend())
        return;
    const auto position = dictionnaire->constFind(NomChamp);
    if (position != dictionnaire->cend())
        Valeur = ExtraireValeur(Ligne, *position, OEM);
}

void TImportation::ApresLecture()
{
    if (FDossierCourant && !FDossierCourant->CodeDossier().isEmpty())
        FDossierCourant->InitialiserDossier(FDossierCourant->CodeDossier());
}

void TImportation::Reinitialiser()
{
    ImportNonAutoriseTRST = ImportNonAutorise = false;
    NumLgn = FNbLgnErreur = 0;
    NbLignesImport = NbLigneHisto = NbLigneEcrExercice = NbLignesAnaN = NbLignesAnaNm = 0;
    NbLignesTiers = NbLignesTiersMaj = NbLignesBanqTiers = NbLignesBanqTiersMaj = 0;
    NbCpt40 = NbCpt41 = 0;
    ListeErr.Clear();
    ListeAvert.Clear();
    TypeGOk = false;
    PremierPassGed = true;
    FDerniereLigne.clear();
    FEchec.clear();
    FLigneNonRelue = 0;
    FArreteParLeSysteme = false;
    FAnnuleParLUtilisateur = false;
}

void TImportation::ExecuterTraitement()
{
    Reinitialiser();
    const QString chemin = CheminWindows::VersLocal(FFichier);
    ChargerFichier(chemin);
    FRangOrigine = 0;
    FNombreOrigine = int(FOrigine.Lignes.size() - FOrigine.Lignes.count(0));
    Attente().SetValeurMax(ValeurMaxProgression());
    Attente().SetPosition(0);
    NumLgnBorne = 0;

    if (FErreurs && FRAZErreurs)
        FErreurs->Clear();
    try {
        LireFichier();
    } catch (const EImportArreteParLeSysteme& e) {
        // Told once by the caller, as the system's stop: not at a line of the user's file.
        FEchec = MessageException(e);
        FArreteParLeSysteme = true;
    } catch (const EImportAnnuleParLUtilisateur& e) {
        // The same: the user's own request, not a refusal of the line it was read after.
        FEchec = MessageException(e);
        FAnnuleParLUtilisateur = true;
    } catch (const std::exception& e) {
        // Outside a line's own handling: the reading ends, the end pass is not run. A failure of
        // the storage is told as such, whatever statement met it.
        FEchec = dynamic_cast<const EImportInterrompu*>(&e) ? QString() : PerteStockage(&e);
        if (FEchec.isEmpty())
            FEchec = MessageException(e);
        if (FErreurs)
            ++FNbLgnErreur;
        // A line that could not be read again is told at its own place, past the last one read.
        const int ligne = FLigneNonRelue > 0 ? FLigneNonRelue : NumLgn;
        SignalerErreur(LieuLigne(DerniereLigneAvecOrigine(ligne)), FEchec, FDerniereLigne, FErreurs);
    }
    FLignes.Vider();
    FLigneSuivante = 0;
    if (FErreurs)
        for (int i = 0; i < FErreurs->Count(); ++i)
            FErreurs->SetStrings(i, QString(FErreurs->Strings(i)).replace(QStringLiteral("\r\n"), QStringLiteral(";")));
    TerminerFichier();
}

// The file is read once to note its lines, which then serve the first pass and the reading of the
// records alike. Lines end at LF (the CRs before it dropped), as the records are written.
void TImportation::ChargerFichier(const QString& Chemin)
{
    FLigneSuivante = 0;
    NombreLignesTotal = 0;
    FLignes.Lire(Chemin, FFichier, TLignesFichier::TRetours::Tous,
                 [this](QByteArrayView Ligne, qsizetype CRRetires) { NombreLignesTotal += LignesComptees(Ligne, CRRetires); });
}

void TImportation::LireFichier()
{
    {
        const TMesurePhase mesure(FChrono, TPhaseImport::PremierePasse);
        ControlerAvantLecture();
        if (ImportNonAutoriseTRST || ImportNonAutorise)
            return;
        if (FEffacementMouvements) {
            if (!FDossierCourant)
                throw Exception(QStringLiteral("Suppression des mouvements N et N+1 impossible : aucun dossier n'est ouvert."));
            const int supprimees = FDossierCourant->SupprimerMouvementsNNp1();
            // Told in the report, which is read where nobody saw the question asked before the run.
            if (FErreurs)
                FErreurs->Add(QStringLiteral("Suppression des mouvements N et N+1 avant l'import : %1 ligne(s) d'écriture "
                                             "supprimée(s)")
                                  .arg(supprimees));
        }
        AvantLecture();
        if (ImportNonAutoriseTRST || ImportNonAutorise)
            return;
    }
    NumLgn = 0;
    FRangOrigine = 0;
    Attente().SetTitre(TitreInterface);
    Attente().SetValeurMax(ValeurMaxProgression());
    Attente().SetPosition(0);
    NumLgnBorne = 0;
    PremiereLigneTypeO = true;
    NbEcr = 0;
    {
        const TMesurePhase mesure(FChrono, TPhaseImport::Ecritures);
        QString ligne;
        while (LireLigne(ligne)) {
            // Each handled line is a whole entry with the lines that follow it: between two, a
            // cancel asked in the window stops the file, which then counts as failed.
            if (Attente().AnnulationDemandee() && TArretSysteme::Demande())
                throw EImportArreteParLeSysteme(QStringLiteral("l'import a été arrêté à la demande du système"));
            if (Attente().AnnulationDemandee())
                throw EImportAnnuleParLUtilisateur(QStringLiteral("Import annulé par l'utilisateur"));
            if (!ligne.isEmpty())
                TraiterLigne(ligne);
            // The windows repaint and the wait window keeps its place above between the lines,
            // not only when the progress is said (every 100 lines: seconds on a slow base).
            Attente().RafraichirParIntervalles();
        }
        if (FDerniereLigne.startsWith(u'O') && !Observation.isEmpty())
            EcrireObservation();
    }
    const TMesurePhase mesure(FChrono, TPhaseImport::FinFichier);
    Attente().Rafraichir();
    ApresLecture();
    Attente().Rafraichir();
    // A loss the end pass's own handling may have taken for something else.
    ControlerStockage();
}

void TImportation::TraiterLigne(QString& Ligne)
{
    RecordEnCours = {};
    try {
        RecupererLigne(Ligne);
    } catch (const EImportInterrompu&) {
        throw;
    } catch (const std::bad_alloc& e) {
        throw EImportInterrompu(MessageException(e));
    } catch (const std::exception& e) {
        ControlerStockage(&e);
        RefuserLigne(e, Ligne);
        return;
    }
    ControlerStockage();
}

void TImportation::ControlerStockage(const std::exception* Erreur)
{
    if (Erreur && dynamic_cast<const std::bad_alloc*>(Erreur))
        throw EImportInterrompu(MessageException(*Erreur));
    if (const QString perte = PerteStockage(Erreur); !perte.isEmpty())
        throw EImportInterrompu(perte);
}

void TImportation::RefuserLigne(const std::exception& E, const QString& Ligne)
{
    if (FErreurs)
        ++FNbLgnErreur;
    const QString lieu = RecordEnCours.Premiere > 0 ? LieuLignes(RecordEnCours.Premiere, RecordEnCours.Derniere)
                                                     : LieuLigne(NumLgn);
    SignalerErreur(lieu, MessageException(E), Ligne, FErreurs ? &ListeErr : nullptr);
}

int TImportation::ValeurMaxProgression() const
{
    return FNombreOrigine > 0 ? FNombreOrigine : NombreLignesTotal;
}

int TImportation::LigneOrigine(int Numero) const
{
    return Numero > 0 && Numero <= FOrigine.Lignes.size() ? FOrigine.Lignes.at(Numero - 1) : 0;
}

int TImportation::DerniereLigneAvecOrigine(int Numero) const
{
    for (int n = Numero; n > 0; --n)
        if (LigneOrigine(n) > 0)
            return n;
    return Numero;
}

QString TImportation::LieuLigne(int Numero, const QString& Seule) const
{
    const int source = LigneOrigine(Numero);
    if (source <= 0)
        return Seule.arg(Numero);
    return QStringLiteral("fichier %1, ligne %2 (ligne %3 du fichier d'interface)")
        .arg(FOrigine.Fichier, QString::number(source), QString::number(Numero));
}

QString TImportation::LieuLignes(int Premiere, int Derniere) const
{
    if (Derniere <= Premiere)
        return LieuLigne(Premiere);
    const int debut = LigneOrigine(Premiere);
    const int fin = LigneOrigine(Derniere);
    const QString interface = QStringLiteral("lignes %1 à %2").arg(QString::number(Premiere), QString::number(Derniere));
    if (debut <= 0 || fin <= 0)
        return interface;
    return QStringLiteral("fichier %1, lignes %2 à %3 (%4 du fichier d'interface)")
        .arg(FOrigine.Fichier, QString::number(debut), QString::number(fin), interface);
}

void TImportation::SignalerErreur(const QString& Lieu, const QString& Message, const QString& Ligne, TStringList* Liste)
{
    const QString texte = Lieu + QStringLiteral(": ") + Message;
    if (Liste)
        Liste->Add(texte);
    ZUBLog::Signaler(texte);
    ZUBLog::Signaler(Ligne);
}

bool TImportation::LireLigne(QString& Ligne)
{
    if (FLigneSuivante >= FLignes.Nombre())
        return false;
    // A line the file no longer gives (changed since it was read) is no fault of the record being
    // read, which may be reading its own following lines: the file's import ends.
    try {
        Ligne = FLignes.Ligne(FLigneSuivante);
    } catch (const EInOutError& e) {
        FLigneNonRelue = int(FLigneSuivante + 1);
        throw EImportInterrompu(MessageException(e));
    }
    ++FLigneSuivante;
    FDerniereLigne = Ligne;
    ++NumLgn;
    if (LigneOrigine(NumLgn) > 0)
        ++FRangOrigine;
    AfficherProgression();
    return true;
}

void TImportation::AfficherProgression()
{
    if (NumLgn < NumLgnBorne)
        return;
    NumLgnBorne += 100;
    TAttente& attente = Attente();
    if (FNombreOrigine > 0) {
        // Counted in the lines of the user's file, as the user knows them.
        const QLocale francais(QLocale::French, QLocale::France);
        attente.SetPosition(FRangOrigine);
        attente.SetTexte(QStringLiteral("Ligne %1 sur %2").arg(francais.toString(FRangOrigine), francais.toString(FNombreOrigine)));
        return;
    }
    attente.SetPosition(attente.Position() + 100);
    attente.SetTexte(QStringLiteral("Ligne n°%1 à %2").arg(QString::number(NumLgn), QString::number(NumLgnBorne - 1)));
}

void TImportation::TerminerFichier()
{
    if (ImportNonAutoriseTRST || ImportNonAutorise)
        return;
    const QString chemin = CheminWindows::VersLocal(FFichier);
    // A reading ended by an error keeps its file whether a report list was given or not: emptied
    // or deleted, the lines not read would be lost.
    if ((FErreurs && FErreurs->Count() > 0 && FNbLgnErreur > 0) || !FEchec.isEmpty()) {
        const QString nomErreur = NomErreur(chemin);
        QFile::remove(nomErreur);
        if (!QFile::rename(chemin, nomErreur))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être renommé en \"%2\".").arg(chemin, nomErreur));
    } else if (FEffacement) {
        if (!QFile::remove(chemin))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être supprimé.").arg(chemin));
    } else if (FRAZ) {
        QFile fichier(chemin);
        errno = 0;
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Impossible de vider le fichier \"%1\" : %2")
                                  .arg(FFichier, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Ecriture)));
    }
}
