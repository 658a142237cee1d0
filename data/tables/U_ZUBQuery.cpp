// The query dataset: its text and parameters, opening, running statements and writing back the
// rows of a live query.
#include "U_ZUBQuery.h"

#include "SysUtils.h"
#include "TDataSource.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable_Outils.h"

// Runs a SQL statement through the engine of its database and holds the resulting rows in the
// in-memory dataset it derives from. An opening is split in two: DoBeforeOpen checks, connects and
// obtains the fields, then DoAfterOpen loads the rows, with FResultat carrying them across when
// the engine made the fields. EnAlimentation marks loading, so that the opening and post hooks
// leave the database alone while rows come in. For a live query the post hooks and InternalDelete
// send the change to the engine first, then bring the database's cached table copies into line.
TZUBQuery::TZUBQuery(const QString& Name) : TZUBDataSet(Name) {}

TZUBQuery::~TZUBQuery()
{
    // Closing here, not in a base destructor, lets the virtual calls made by Close still reach
    // this class's overrides. The handlers are emptied first so that none runs on an object being
    // destroyed.
    if (Active()) {
        Events() = TDataSetEvents();
        Close();
    }
}

// ---- the statement and its parameters

void TZUBQuery::SetQ(const QStringList& Lignes)
{
    Close();
    FSQL = Lignes;
    ListeTables.clear();
    // Without parsing, FText is the raw text and FParams keeps its earlier entries, whose names
    // RequeteAEnvoyer still replaces where it meets them.
    if (!FParamCheck) {
        FText = FSQL.join(QStringLiteral("\r\n"));
        return;
    }
    // The list is rebuilt from the new text, then values are carried over by name: going from ":A,
    // :B" to ":B, :C" keeps the type and value of B, drops A and leaves C without a type.
    TParams nouveaux;
    for (const QString& nom : AnalyserParametres(FSQL.join(QStringLiteral("\r\n")), FText))
        nouveaux.Add(nom);
    nouveaux.AssignValues(FParams);
    FParams = nouveaux;
}

void TZUBQuery::SetSQL(const QStringList& Lignes)
{
    if (Lignes.join(QStringLiteral("\r\n")) == FSQL.join(QStringLiteral("\r\n")))
        return;
    Close();
    // Only a live query needs its tables now: it stands for one table.
    if (FRequestLive) {
        // Checked before SetQ, so a refused text leaves FSQL and the parameters as they were,
        // although the query is already closed.
        AnalyserTables(Lignes.join(QStringLiteral("\r\n")));
        if (ListeTables.size() > 1)
            throw TZUBDALException(QStringLiteral("La clause \"FROM\" contient plusieurs tables !"));
    }
    SetQ(Lignes);
}

QString TZUBQuery::RequeteAEnvoyer() const
{
    // Normalised before the literals go in, so that parameter values are sent exactly as the
    // literal helpers wrote them.
    return RemplacerParametres(Normaliser(FSQL.join(QStringLiteral("\r\n"))), FParams);
}

void TZUBQuery::SetRequestLive(bool Valeur)
{
    // Only the passage from not live to live is checked. An empty statement is accepted, since
    // SetSQL checks the text given later.
    if (!FRequestLive && Valeur) {
        if (!Trim(FSQL.join(QString())).isEmpty()) {
            AnalyserTables(FSQL.join(QStringLiteral("\r\n")));
            if (ListeTables.size() > 1)
                throw TZUBDALException(QStringLiteral("La clause \"FROM\" contient plusieurs tables !"));
        }
        // On a query already open, ChargerLignes has run without reading the primary key, which
        // later writes need, so it is fetched now.
        if (Active())
            if (TZUBDataBase* base = DataBase())
                ChampsClePrimaire = base->ObtenirChampsClePrimaire(NomTable(false));
    }
    // Set after the checks, so a refusal leaves both flags unchanged.
    ReadOnly = !Valeur;
    FRequestLive = Valeur;
}

void TZUBQuery::Tracer(const QString& Operation)
{
    if (!ZUBLog::EstActive())
        return;
    QString methode = Format(QStringLiteral("%s.%s"), {Name.isEmpty() ? ClassName() : Name, Operation});
    // The log shows the statement as written, with parameter names and not their values.
    QString texte = Trim(FSQL.join(QStringLiteral("\r\n")));
    if (TZUBDataBase* base = DataBase()) {
        if (base->Moteur())
            methode += Format(QStringLiteral(" (moteur : %s)"), {base->Moteur()->NomMoteur()});
        if (!base->Name.isEmpty())
            texte = base->Name + u'|' + texte;
    }
    ZUBLog::Ecrire(methode, texte);
}

// ---- opening

void TZUBQuery::VerifierOuverture()
{
    // A null database has two causes with separate messages: no name was given, or the name given
    // matches no database. Once this method returns, DataBase() and its engine are not null, which
    // DoBeforeOpen relies on.
    TZUBDataBase* base = DataBase();
    if (!base && Trim(DatabaseName()).isEmpty())
        throw TZUBDALException(QStringLiteral("Connexion manquante !"));
    if (Trim(FSQL.join(QString())).isEmpty())
        throw TZUBDALException(Format(QStringLiteral("%s: Propriété SQL manquante !"), {Name}));
    if (!base)
        throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" inconnue !"), {DatabaseName()}));
    if (!base->Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur est relié à la base de données \"%s\" !"), {base->Name}));
}

// The parameters take the master's current values; a parameter without a type takes its field's.
void TZUBQuery::PrendreParametresMaitre()
{
    TDataSource* source = MasterSource();
    if (!source)
        return;
    if (!source->DataSet())
        throw TZUBDALException(Format(QStringLiteral("La propriété \"DataSet\" du DataSource \"%s\" n'est pas affectée !"), {source->Name}));
    TMemDataSet& maitre = *source->DataSet();
    if (!maitre.Active())
        throw TZUBDALException(Format(QStringLiteral("Le dataset \"%s\" n'est pas ouvert !"), {maitre.Name}));
    for (TParam& p : FParams) {
        // The parameter's name doubles as the name of a master field. A parameter without such a
        // field stops the opening, after those before it have already taken their values.
        const TField* champ = maitre.FindField(p.Name);
        if (!champ)
            throw TZUBDALException(Format(QStringLiteral("%s: Champ '%s' non trouvé."), {maitre.Name, p.Name}));
        if (p.DataType == ftUnknown)
            p.DataType = champ->DataType();
        p.Value = champ->Value();
    }
}

// A query without fields of its own takes those the engine makes from the result. The engine
// opens the dataset it fills, so the rows are read into a twin query and copied after the opening.
void TZUBQuery::ChargerAvecChamps(TZUBDataBase& Base)
{
    auto resultat = std::make_unique<TZUBQuery>(Name);
    resultat->SetDataBase(&Base);
    resultat->FSQL = FSQL;
    resultat->FParams = FParams;
    resultat->FRequestLive = FRequestLive;
    resultat->IgnorerTrimRight = IgnorerTrimRight;
    resultat->ListeChampsIgnorerTrimRight = ListeChampsIgnorerTrimRight;
    resultat->VolumeImportant = VolumeImportant;
    resultat->ForcerOrdreSynchrone = ForcerOrdreSynchrone;
    // Makes the twin's own opening hooks take the short path through the base class; otherwise the
    // opening made by the engine would start a whole new loading.
    resultat->EnAlimentation = true;
    if (FRequestLive)
        ChampAutoInc = Base.ObtenirChampAutoInc(NomTable(false));
    resultat->ChampAutoInc = ChampAutoInc;
    Base.Moteur()->ExecuterSQL(*resultat, RequeteAEnvoyer(), true, true, Synchrone, ForcerEnvoi);
    // Kept aside because DoAfterOpen sets the maximum only once this query is open.
    SauvAutoIncMax = resultat->AutoIncMax();
    for (int i = 0; i < resultat->FieldCount(); ++i) {
        const TField& source = resultat->Fields(i);
        // Only the definitions are copied here; the rows stay in the twin until ChargerLignes
        // takes them.
        TField& champ = AddField(source.FieldName(), source.DataType(), source.Size(), false);
        champ.DisplayLabel = source.DisplayLabel;
        champ.Visible = source.Visible;
        DefinirClasseChamp(source.FieldName(), resultat->ClasseChamp(source));
    }
    // Records that these fields came from the engine, which lets a failed opening remove them.
    SetChampsPersistantsExiste(false);
    FResultat = std::move(resultat);
}

void TZUBQuery::DoBeforeOpen()
{
    if (EnAlimentation) {
        TZUBDataSet::DoBeforeOpen();
        return;
    }
    // Ended by FinOperationInterne at the end of DoAfterOpen, or in the failure path of either
    // method.
    DebutOperationInterne();
    bool lectureSeuleLevee = false;
    try {
        VerifierOuverture();
        TZUBDataBase& base = *DataBase();
        if (ZUBLog::EstActive()) {
            Tracer(QStringLiteral("OuvrirQuery"));
            DebutTrace();
        }
        LectureSeule = false;
        // A query that is not live is normally read-only, but loading has to write rows. The
        // setting is saved in LectureSeule and lifted; ChargerLignes puts it back, and
        // lectureSeuleLevee tells the failure path whether there is anything to restore.
        if (!FRequestLive) {
            LectureSeule = ReadOnly;
            ReadOnly = false;
            lectureSeuleLevee = true;
        }
        base.SetConnected(true);
        if (RenvoieDesLignes()) {
            // Must come before ChargerAvecChamps, which builds the statement from the parameter
            // values.
            PrendreParametresMaitre();
            if (FieldCount() == 0)
                ChargerAvecChamps(base);
            else if (FRequestLive && AjouterIndexInvisible)
                base.AjouterChampsIndexInvisible(*this, NomTable(false));
        }
        base.AjouterZUBDataSetRelie(*this);
        TZUBDataSet::DoBeforeOpen();
    } catch (...) {
        if (lectureSeuleLevee)
            ReadOnly = LectureSeule;
        FResultat.reset();
        // Fields made by the engine go away, so the next attempt finds none and asks the engine
        // for them again.
        if (!ChampsPersistantsExiste()) {
            RemoveFields();
            SetChampsPersistantsExiste(true);
        }
        if (TZUBDataBase* base = DataBase())
            base->RetirerZUBDataSet(*this);
        FinOperationInterne();
        throw;
    }
}

void TZUBQuery::ChargerLignes(TZUBDataBase& Base)
{
    // While this is set, the post hooks treat stored rows as loading and do not send them back to
    // the database.
    TDrapeau alimentation(EnAlimentation, true);
    TControlesDesactives controles(*this);
    if (!RenvoieDesLignes()) {
        // The statement may change its table, so the cached copy is dropped before it runs.
        Base.SupprimerTableIndexEnCache(UpperCase(NomTable(true)));
        Base.Moteur()->ExecuterSQL(*this, RequeteAEnvoyer(), false, true, Synchrone, ForcerEnvoi);
    } else if (FResultat) {
        // Moved into a local so that the twin and its rows are freed when this branch ends, even
        // if the copy fails.
        const std::unique_ptr<TZUBQuery> resultat = std::move(FResultat);
        TEvenementsSuspendus evenements(*this);
        LoadFromDataSet(*resultat);
    } else {
        Base.Moteur()->ExecuterSQL(*this, RequeteAEnvoyer(), false, true, Synchrone, ForcerEnvoi);
    }
    // Index fields, when set, stand in for the primary key and save asking the database.
    // InternalDelete reads its key values from this list.
    if (RenvoieDesLignes() && FRequestLive)
        ChampsClePrimaire = !IndexFieldNames().isEmpty() ? IndexFieldNames() : Base.ObtenirChampsClePrimaire(NomTable(false));
    if (!FRequestLive)
        ReadOnly = LectureSeule;
}

void TZUBQuery::DoAfterOpen()
{
    if (EnAlimentation) {
        TZUBDataSet::DoAfterOpen();
        return;
    }
    try {
        SetAutoIncMax(SauvAutoIncMax);
        if (TZUBDataBase* base = DataBase()) {
            base->VerifierConnectee();
            ChargerLignes(*base);
        }
        {
            TDrapeau alimentation(EnAlimentation, true);
            TEvenementsSuspendus evenements(*this);
            // A refresh is not a new opening for the user's code, so AfterOpen and AfterScroll
            // stay silent during it.
            if (!RafraichissementEnCours) {
                Events().AfterOpen = evenements.Sauves().AfterOpen;
                Events().AfterScroll = evenements.Sauves().AfterScroll;
            }
            TZUBDataSet::DoAfterOpen();
        }
        {
            TEvenementsSuspendus evenements(*this, 0);
            // Moving to the first row needs calculated fields and the filter, so these two
            // handlers are put back for the move.
            Events().OnCalcFields = evenements.Sauves().OnCalcFields;
            Events().OnFilterRecord = evenements.Sauves().OnFilterRecord;
            First();
        }
        if (ZUBLog::EstActive())
            FinTrace(QStringLiteral("OuvrirQuery"));
        // A maximum still negative, such as the initial -1 of SauvAutoIncMax, becomes 0.
        if (AutoIncMax() < 0)
            SetAutoIncMax(0);
    } catch (...) {
        // An opening that could not read its rows leaves the query closed, as it was asked.
        FResultat.reset();
        if (!FRequestLive)
            ReadOnly = LectureSeule;
        FinOperationInterne();
        // A failure while closing is only logged, so that the caller receives the error that
        // stopped the opening.
        try {
            Close();
        } catch (const Exception& e) {
            ZUBLog::Signaler(e.Message());
        }
        throw;
    }
    FinOperationInterne();
}

void TZUBQuery::DoBeforeClose()
{
    ListeTables.clear();
    FResultat.reset();
    TZUBDataSet::DoBeforeClose();
}

// ---- running statements

void TZUBQuery::ExecSQL()
{
    TZUBDataBase* base = DataBase();
    if (!base || !base->Moteur())
        throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" inconnue !"), {DatabaseName()}));
    if (!base->Connected())
        base->SetConnected(true);
    Tracer(QStringLiteral("ExecSQL"));
    // A SELECT goes through the whole opening sequence, with its checks and master parameters, and
    // leaves the dataset open.
    if (OrdreRequete() == u"SELECT") {
        Open();
        return;
    }
    base->SupprimerTableIndexEnCache(UpperCase(NomTable(true)));
    base->Moteur()->ExecuterSQL(*this, RequeteAEnvoyer(), false, true, Synchrone, ForcerEnvoi);
}

int TZUBQuery::ExecSQLInsert(bool RenvoyerAutoInc)
{
    TZUBDataBase* base = DataBase();
    if (!base || !base->Moteur())
        TZUBDataBase::LeverNonConnectee();
    base->VerifierConnectee();
    // This check and the next come before the cached copy is dropped, so a refused statement
    // leaves the cache in place.
    if (OrdreRequete() != u"INSERT")
        throw TZUBDALException(QStringLiteral("La requête indiquée ne correspond pas à une insertion !"));
    if (RenvoyerAutoInc && base->ObtenirChampAutoInc(NomTable(true)).isEmpty())
        throw TZUBDALException(QStringLiteral("La requête ne contient pas de champ auto incrémenté !"));
    Tracer(QStringLiteral("ExecSQLInsert"));
    base->SupprimerTableIndexEnCache(UpperCase(NomTable(true)));
    return base->Moteur()->ExecuterSQLInsert(*this, RequeteAEnvoyer(), RenvoyerAutoInc);
}

// ---- editing a live query

void TZUBQuery::DoBeforeEdit()
{
    TZUBDataSet::DoBeforeEdit();
    if (!EnAlimentation)
        AjouterHachagesMemo();
}

void TZUBQuery::DoAfterEdit()
{
    TZUBDataSet::DoAfterEdit();
    if (!EnAlimentation)
        FinOperationInterne();
}

void TZUBQuery::DoBeforePost()
{
    TZUBDataSet::DoBeforePost();
    if (EnAlimentation)
        return;
    if (OperationInterneEnCours())
        throw TZUBDALException(QStringLiteral("Opération interne en cours !"));
    TZUBDataBase* base = DataBase();
    // Without live editing the record is posted in memory only.
    if (!Modifiable() || !base)
        return;
    DebuterEcriture(*base);
    try {
        // The database gives the auto-increment value, so this insert goes out before the record
        // is stored in memory, and a refusal stops the post. Other inserts and all updates wait
        // for DoAfterPost.
        if (State() == dsInsert && !ChampAutoInc.isEmpty() && !ChampAutoIncForce) {
            base->Moteur()->Ajouter(*this, NouvellesValeurChamps);
            ChampAutoIncForce = false;
            base->AjouterEnregTableEnCache(*this);
        }
    } catch (...) {
        // DoAfterPost, which normally lowers this flag, is not reached after a failure here.
        PostEnCours = false;
        throw;
    }
}

void TZUBQuery::DoAfterPost()
{
    if (EnAlimentation)
        return;
    if (TZUBDataBase* base = DataBase()) {
        if (!Modifiable())
            return;
        const bool edition = StatePrecedent == dsEdit;
        // Updates and inserts without a value from the database are written after memory.
        const bool ecritApresMemoire = edition || ChampAutoInc.isEmpty() || ChampAutoIncForce;
        // Separates a write the engine refused from a failure after it succeeded. If Modifier
        // succeeds and the cache update then raises, the record in memory keeps its new values, as
        // the database does.
        bool ecrit = false;
        try {
            base->VerifierConnectee();
            // An edit that changed no field sends nothing.
            if (edition && !ListeChampsModifies.IsEmpty()) {
                base->Moteur()->Modifier(*this, ListeChampsModifies.ToStringList().join(u','),
                                         ListeChampsClePrimaireModifies.ToStringList(), NouvellesValeurChamps);
                ecrit = true;
                ListeChampsModifies.Clear();
                ListeChampsClePrimaireModifies.Clear();
                // The cached row is looked up by its former key values, since the edit may have
                // changed the key.
                base->ModifierEnregTableEnCache(*this, AnciennesValeurClePrimaire.ToStringList());
            } else if (!edition && (ChampAutoInc.isEmpty() || ChampAutoIncForce)) {
                // The opposite of the condition in DoBeforePost, so an insert is sent by one of
                // the two hooks and not by both.
                base->Moteur()->Ajouter(*this, NouvellesValeurChamps);
                ecrit = true;
                base->AjouterEnregTableEnCache(*this);
            }
        } catch (...) {
            PostEnCours = false;
            ChampAutoIncForce = false;
            ListeValeursChampsMemo.Clear();
            ListeChampsModifies.Clear();
            ListeChampsClePrimaireModifies.Clear();
            if (ecritApresMemoire && !ecrit)
                AnnulerPostEnMemoire(edition);
            throw;
        }
        FValeursAvantPost.clear();
        ChampAutoIncForce = false;
        ListeValeursChampsMemo.Clear();
        PostEnCours = false;
    }
    TDrapeau post(PostEnCours, true);
    TEvenementsSuspendus evenements(*this, 0);
    for (auto garde : {&TDataSetEvents::AfterPost, &TDataSetEvents::OnCalcFields, &TDataSetEvents::AfterInsert,
                       &TDataSetEvents::AfterScroll})
        Events().*garde = evenements.Sauves().*garde;
    TZUBDataSet::DoAfterPost();
}

void TZUBQuery::AnnulerPostEnMemoire(bool Edition)
{
    const RowId ligne = CurrentRow();
    if (ligne == NoRow)
        return;
    if (Edition) {
        // FValeursAvantPost follows field positions; the double bound makes an empty or shorter
        // list restore only what it holds. Fields other than fkData are left alone.
        for (int i = 0; i < FieldCount() && i < static_cast<int>(FValeursAvantPost.size()); ++i)
            if (Fields(i).FieldKind == fkData)
                StoreRowValue(ligne, i, FValeursAvantPost[static_cast<std::size_t>(i)]);
        FValeursAvantPost.clear();
        return;
    }
    // Calls the base version directly: the override would ask the database to delete a row it
    // never accepted.
    TZUBDataSet::InternalDelete();
    First();
}

void TZUBQuery::InternalDelete()
{
    if (OperationInterneEnCours())
        throw TZUBDALException(QStringLiteral("Opération interne en cours !"));
    if (!Modifiable())
        return;
    if (TZUBDataBase* base = DataBase()) {
        base->VerifierConnectee();
        // Read before the deletion, while the record is still current, to find the row in the
        // cached copy afterwards.
        QStringList valeurs;
        for (const QString& nom : SplitFieldNames(ChampsClePrimaire))
            valeurs << FieldByName(nom).AsString();
        // The database goes first: if it refuses, the exception leaves the row in memory.
        base->Moteur()->Supprimer(*this);
        try {
            base->SupprimerEnregTableEnCache(NomTable(false), valeurs);
        } catch (const Exception&) {
            // The database has deleted the row: memory must follow. A cached copy that lacked
            // the row no longer agrees with the database, so it is dropped and read again at
            // the next opening.
            base->SupprimerTableIndexEnCache(NomTable(false));
        }
    }
    TZUBDataSet::InternalDelete();
}

// ---- master

void TZUBQuery::MasterChanged()
{
    if (Active() && MasterSource() && MasterSource()->DataSet() && MasterSource()->DataSet()->Active()) {
        // The parameters need the new master record's values before Refresh reads the rows again.
        // With the master closed, the current rows stay.
        PrendreParametresMaitre();
        Refresh();
    }
    TZUBDataSet::MasterChanged();
}
