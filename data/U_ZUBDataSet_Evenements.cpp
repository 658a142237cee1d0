// Suspended handlers, refresh, filter changes, the timing trace and the key search by texts.
#include "U_ZUBDataSet.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "TScopeExit.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"

#include <algorithm>

// ---- handlers

std::unique_ptr<TEvenementsZUBDataSet> TZUBDataSet::DesactiverEvenements()
{
    // The saved handlers belong to the caller until it passes them to ReactiverEvenements; until
    // then the dataset runs without them.
    return std::make_unique<TEvenementsZUBDataSet>(SuspendEvents(feAll));
}

void TZUBDataSet::ReactiverEvenements(std::unique_ptr<TEvenementsZUBDataSet> Evenements)
{
    if (Evenements && Evenements->EvenementsDesactives())
        RestoreEvents(Evenements->Sauvegarde());
}

std::unique_ptr<TEvenementsChamps> TZUBDataSet::SauverEvenementsChamps(int Masque)
{
    auto liste = std::make_unique<TEvenementsChamps>(SaveFieldEvents(Masque));
    std::sort(liste->begin(), liste->end(),
              [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    return liste;
}

void TZUBDataSet::RestaurerEvenementsChamps(std::unique_ptr<TEvenementsChamps>& Liste)
{
    if (!Liste)
        return;
    RestoreFieldEvents(*Liste);
    // Emptied only once the restore has succeeded: a second call then does nothing, while a raise
    // leaves the list with the caller.
    Liste.reset();
}

// ---- refresh

QString TZUBDataSet::ConstruireChampsLocate()
{
    // A table is found again by its primary key, a query by its fields other than calculated, memo
    // and blob ones: columns ID, NOM and a memo NOTE give "ID;NOM".
    if (!EstRequete())
        return ChampsClePrimaire;
    QStringList champs;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& champ = Fields(i);
        if (!EstChampCalcule(champ) && !IsMemoType(champ.DataType()) && champ.DataType() != ftBlob)
            champs.append(champ.FieldName());
    }
    return champs.join(u';');
}

void TZUBDataSet::RetrouverEnregistrement(const QStringList& ValeursCle)
{
    // The scroll handlers are off during the search, so that returning to the row does not run
    // them; the guard puts them back even when the search raises.
    const TDataSetNotifyEvent avant = std::exchange(Events().BeforeScroll, nullptr);
    const TDataSetNotifyEvent apres = std::exchange(Events().AfterScroll, nullptr);
    const TScopeExit rendre([&] {
        RestoreIfMissing(Events().BeforeScroll, avant);
        RestoreIfMissing(Events().AfterScroll, apres);
    });
    // The key search takes the texts of ValeursCle, Locate the variants that Refresh left in Arr.
    // Neither result is tested, so a row that is no longer found is not reported here.
    if (!EstRequete() && ChargeEnModeRecherche())
        ChercherCle(*this, ValeursCle);
    else
        Locate(ChampsLocate, Arr, 0);
}

void TZUBDataSet::Refresh()
{
    if (!Active())
        EnsembleFerme();
    if (Events().BeforeRefresh)
        Events().BeforeRefresh(*this);
    // While a filter change is being applied the data is not reloaded: BeforeRefresh has run,
    // AfterRefresh will not.
    if (EnAlimentation)
        return;
    RafraichissementEnCours = true;
    FOperationInterneEnCours = true;
    // Tells the guard whether DisableControls has run, so that an early raise does not call
    // EnableControls without its counterpart.
    bool controlesDesactives = false;
    const TScopeExit terminer([&] {
        if (controlesDesactives)
            EnableControls();
        Arr.clear();
        FOperationInterneEnCours = false;
        RafraichissementEnCours = false;
    });
    CheckBrowseMode();
    ChampsLocate = ConstruireChampsLocate();
    if (SplitFieldNames(ChampsLocate).isEmpty())
        throw TZUBDALException(QStringLiteral("Rafraichissement impossible! Aucun champ identifié pour la recherche d'enregistrement !"));
    Arr.clear();
    QStringList valeursCle;
    // The values must be read before Close, while the row is still current: as variants for
    // Locate, as texts for ChercherCle.
    for (const QString& nom : SplitFieldNames(ChampsLocate)) {
        const TField& champ = FieldByName(nom);
        Arr.append(champ.Value());
        valeursCle.append(champ.AsString());
    }
    DisableControls();
    controlesDesactives = true;
    if (!EstRequete())
        if (TZUBDataBase* base = DataBase())
            base->SupprimerTableIndexEnCache(NomTable(false));
    {
        // This inner block ends before AfterRefresh is tested below, because the handlers must be
        // back by then. The guard restores them even when Open raises.
        auto evenements = DesactiverEvenements();
        const TScopeExit reactiver([&] { ReactiverEvenements(std::move(evenements)); });
        Close();
        Open();
    }
    FOperationInterneEnCours = true;
    if (Events().AfterRefresh)
        Events().AfterRefresh(*this);
    // An AfterRefresh handler may itself call Refresh. That inner call ends by clearing
    // RafraichissementEnCours and Arr, so the outer one has nothing left to search with and skips
    // the search.
    if (RafraichissementEnCours && !EnAlimentation)
        RetrouverEnregistrement(valeursCle);
}

// ---- filters

// Changes the filter with the refresh handlers suspended and the dataset marked as being
// rearranged. A pending edit with changes is posted first with the mark off, so that it is
// written back rather than kept in memory only; one without changes is cancelled.
template <class Action>
void TZUBDataSet::AppliquerFiltre(bool PosterEnCours, Action&& Appliquer)
{
    const TDataSetNotifyEvent avant = std::exchange(Events().BeforeRefresh, nullptr);
    const TDataSetNotifyEvent apres = std::exchange(Events().AfterRefresh, nullptr);
    // Saved rather than assumed false, so that a change made while the mark is already on leaves
    // it on.
    const bool enAlimentation = EnAlimentation;
    const TScopeExit rendre([&] {
        EnAlimentation = enAlimentation;
        RestoreIfMissing(Events().BeforeRefresh, avant);
        RestoreIfMissing(Events().AfterRefresh, apres);
    });
    if (PosterEnCours && (State() == dsEdit || State() == dsInsert)) {
        if (Modified()) {
            EnAlimentation = false;
            Post();
        } else {
            Cancel();
        }
    }
    // From here a Refresh set off by the filter change returns before it closes and reopens the
    // dataset.
    EnAlimentation = true;
    Appliquer();
}

void TZUBDataSet::SetFiltered(bool Valeur)
{
    if (Valeur == Filtered())
        return;
    if (!Active()) {
        TMemDataSet::SetFiltered(Valeur);
        return;
    }
    // The base class is named because a plain call would come back to this method.
    AppliquerFiltre(true, [&] { TMemDataSet::SetFiltered(Valeur); });
}

void TZUBDataSet::SetFilterText(const QString& Texte)
{
    if (!Active()) {
        TMemDataSet::SetFilterText(Texte);
        return;
    }
    AppliquerFiltre(true, [&] { TMemDataSet::SetFilterText(Texte); });
}

// ---- timing trace

void TZUBDataSet::DebutTrace()
{
    TempsTrace.start();
}

void TZUBDataSet::FinTrace(const QString& Suffixe)
{
    // Without a DebutTrace the time is 0. The timer is not stopped, so a second FinTrace measures
    // from the same start.
    const qint64 ecoule = TempsTrace.isValid() ? TempsTrace.elapsed() : 0;
    QString texte = ClassName();
    if (!Suffixe.isEmpty())
        texte += u'.' + Suffixe;
    texte += QStringLiteral(" (tps ouverture et mise en memoire)");
    const int secondes = static_cast<int>((ecoule / 1000) % 60);
    const int millisecondes = static_cast<int>(ecoule % 1000);
    ZUBLog::Ecrire(texte, Format(QStringLiteral("%.2d s %.3d ms"), {secondes, millisecondes}));
}

// ---- key search by texts

bool ChercherCle(TMemDataSet& Table, const QStringList& Valeurs)
{
    const int nombre = static_cast<int>(Valeurs.size());
    if (nombre < 1 || nombre > 4)
        throw TZUBDALException(Format(QStringLiteral("La recherche d'enregistrement dépasse la limite de champs pour la clé primaire (%s)!"),
                                      {IntToStr(nombre)}));
    // Value i goes with field i of the current index, so Valeurs must follow the index order. A
    // value whose field is not found is passed on unchanged.
    const QStringList champs = SplitFieldNames(Table.IndexFieldNames());
    QList<Variant> cle;
    for (int i = 0; i < nombre; ++i) {
        QString valeur = Valeurs[i];
        const TField* champ = i < champs.size() ? Table.FindField(champs[i]) : nullptr;
        if (champ && champ->DataType() == ftBoolean) {
            // The case of the text does not matter: "Vrai" is searched as TRUE. Other texts stay
            // as given.
            if (UpperCase(valeur) == u"VRAI")
                valeur = QStringLiteral("TRUE");
            else if (UpperCase(valeur) == u"FAUX")
                valeur = QStringLiteral("FALSE");
        }
        cle.append(Variant(valeur));
    }
    return Table.FindKey(cle);
}
