#include "U_AppelEditeurNotes.h"

#include "CodePage.h"
#include "D_BDDCompta.h"
#include "F_EditeurRTFEtendu.h"
#include "U_CodesCommentaireNote.h"
#include "U_NotesCycle.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_ChampDynamique.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

#include <QTextCursor>

namespace {

// The note shown saved to its exercise (N or N+1; a past one is never written).
void EnregistrerNote(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, bool FonctionRSUP)
{
    const QString note = Fenetre.EstVide() ? QString() : CodePage::DecoderAnsi(Fenetre.TexteRTF());
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EnregistrerNoteCycle(ExerciceDeItem(Fenetre.ItemAffiche()), Cycle, note, FonctionRSUP, module.TableNOTES_CYCLE(),
                         module.TableCYCLE_VAL_SURV());
}

} // namespace

int ExerciceDeItem(int Item)
{
    return Item == 0 ? 0 : Item == 1 ? 10 : Item - 1;
}

int ItemDeExercice(int Exercice)
{
    return Exercice == 0 ? 0 : Exercice == 10 ? 1 : Exercice + 1;
}

QStringList ListeExercicesNote()
{
    const auto periode = [](const QString& Nom, TDateTime Debut, TDateTime Fin) {
        return QStringLiteral("%1 (%2 - %3)").arg(Nom, ZUBFormater::Date(Debut), ZUBFormater::Date(Fin));
    };
    // N+1 follows N for a year: the dossier keeps no dates of its own for it.
    const TDateTime finN = DateFinExercice();
    int annee, mois, jour;
    DecodeDate(finN, annee, mois, jour);
    TDateTime finN1 = 0;
    if (!TryEncodeDate(annee + 1, mois, jour, finN1))
        finN1 = EncodeDate(annee + 1, mois, jour - 1);
    QStringList liste{periode(QStringLiteral("N"), DateDebutExercice(), finN),
                      periode(QStringLiteral("N+1"), finN + 1, finN1)};
    for (int i = 1; i <= 9 && DateDebutExerciceNMoins(i) != 0; ++i)
        liste << periode(QStringLiteral("N-%1").arg(i), DateDebutExerciceNMoins(i), DateFinExerciceNMoins(i));
    return liste;
}

QString TraiterCommentaireNote(QTextCursor& Position, int, const QString& Code)
{
    if (!EstCodeBalance(Code))
        return ValeurChampDynamique(Code);
    const QString requete = RequeteBalanceCommentaire(Code);
    if (requete.isEmpty())
        return QStringLiteral("#REF");
    auto comptes = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), requete, true);
    QList<QStringList> lignes;
    for (comptes->First(); !comptes->Eof(); comptes->Next()) {
        QStringList ligne{comptes->Fields(0).AsString().trimmed(), comptes->Fields(1).AsString().trimmed()};
        for (int i = 2; i < 6; ++i)
            ligne << ZUBFormater::Nombre(comptes->Fields(i).AsFloat(), ztcMonnetaireSansZero);
        lignes << ligne;
    }
    InsererTableau(Position, EnTetesBalanceCommentaire(), lignes, {false, false, true, true, true, true}, false);
    return QString();
}

TAppelEditeurDestNote::TAppelEditeurDestNote() = default;
TAppelEditeurDestNote::~TAppelEditeurDestNote() = default;

TFormEditeurRTFEtendu* TAppelEditeurDestNote::Trouver(const QString& Nom) const
{
    for (const auto& fiche : FFiches)
        if (fiche->objectName() == Nom)
            return fiche.get();
    return nullptr;
}

void TAppelEditeurDestNote::PreparerExercice(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, int Exercice)
{
    const bool passe = Exercice != 0 && Exercice != 10;
    Fenetre.SetAttention(passe ? QStringLiteral("Attention les années antérieures ne sont pas modifiables") : QString());
    Fenetre.setWindowTitle(passe ? QStringLiteral("Note de cycle (N-%1)").arg(Exercice)
                                 : Exercice == 10 ? QStringLiteral("Note de cycle (N+1)") : QStringLiteral("Note de Cycle (N)"));
    Fenetre.SetTexteRTF(CodePage::EncoderAnsi(ChargerNoteCycle(Exercice, Cycle, DataModuleBDDCompta().TableNOTES_CYCLE())));
    Fenetre.SetLectureSeule(passe);
    Fenetre.MemoriserTexte();
}

TFormEditeurRTFEtendu& TAppelEditeurDestNote::AppelerEditeurRTFNoteCycle(const QString& Cycle, int Exercice, bool Multifenetrable)
{
    const QString nom = QStringLiteral("FormEditeurRTFEtendu_") + Cycle;
    TFormEditeurRTFEtendu* fenetre = Trouver(nom);
    if (fenetre && fenetre->isVisible()) {
        fenetre->SetExercices(ListeExercicesNote(), ItemDeExercice(Exercice));
        PreparerExercice(*fenetre, Cycle, Exercice);
        fenetre->raise();
        return *fenetre;
    }
    if (!fenetre) {
        FFiches.push_back(std::make_unique<TFormEditeurRTFEtendu>());
        fenetre = FFiches.back().get();
        fenetre->setObjectName(nom);
    }
    const bool rsup = FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier());
    fenetre->SetExercices(ListeExercicesNote(), ItemDeExercice(Exercice));
    fenetre->SetModeUtilisation(Exercice == 0 || Exercice == 10 ? TModeUtilisation::tmuSansFichier : TModeUtilisation::tmuVisuSeul);
    fenetre->SurCodeCommentaire = TraiterCommentaireNote;
    fenetre->SurEnregistrerNote = [Cycle, rsup](TFormEditeurRTFEtendu& F) { EnregistrerNote(F, Cycle, rsup); };
    fenetre->SurChangementExercice = [this, Cycle, rsup](TFormEditeurRTFEtendu& F, int Item) {
        const int affiche = ExerciceDeItem(F.ItemAffiche());
        if ((affiche == 0 || affiche == 10) && F.TexteModifie()) {
            if (ZubMessageDlg::Afficher(QStringLiteral("Votre note est en cours de modification. En changeant d'exercice vous "
                                                       "enregistrerez ces modifications.\r\nÊtes-vous sur de vouloir continuer ?"),
                                        mtInformation, mbYesNo)
                != mrYes)
                return false;
            EnregistrerNote(F, Cycle, rsup);
        }
        PreparerExercice(F, Cycle, ExerciceDeItem(Item));
        return true;
    };
    PreparerExercice(*fenetre, Cycle, Exercice);
    fenetre->setWindowModality(Multifenetrable ? Qt::NonModal : Qt::ApplicationModal);
    fenetre->show();
    return *fenetre;
}

void TAppelEditeurDestNote::FermetureFiches()
{
    for (const auto& fiche : FFiches)
        if (fiche->isVisible())
            fiche->close();
}

void TAppelEditeurDestNote::LiberationFiches()
{
    FermetureFiches();
    FFiches.clear();
}
