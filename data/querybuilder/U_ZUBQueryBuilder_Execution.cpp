#include "U_ZUBQueryBuilder.h"

#include "SysUtils.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Liste.h"

namespace {

// The open database of that alias (case ignored), nullptr when none.
TZUBDataBase* OpenDatabase(const QString& pDatabaseName)
{
    const auto verrou = VerrouListeZUBDataBase();
    for (TZUBDataBase* base : ListeZUBDataBase())
        if (base->Connected() && base->Moteur() && SameText(base->DatabaseName(), pDatabaseName))
            return base;
    return nullptr;
}

// The renderers put a line break between the parts of a statement; the text is sent on one line.
// Outside the quoted literals a backslash before a doubled quote is dropped; on MySQL, where the
// backslash escapes, every backslash is doubled so that it stands for itself. A literal's own
// line breaks and backslashes are the value's and are kept.
QString PostProcess(const TZUBDAL& Moteur, const QString& Texte)
{
    const bool mysql = QueryBuilderEngine::OverMySQL(Moteur);
    QString sortie;
    sortie.reserve(Texte.size());
    bool litteral = false;
    for (qsizetype i = 0; i < Texte.size(); ++i) {
        const QChar c = Texte[i];
        const QStringView suite = QStringView(Texte).mid(i + 1);
        if (c == u'\'') {
            if (litteral && suite.startsWith(u'\'')) {
                sortie += QStringLiteral("''");
                ++i;
                continue;
            }
            litteral = !litteral;
        } else if (!litteral && c == u'\r' && suite.startsWith(u'\n')) {
            ++i;
            continue;
        } else if (!litteral && c == u'\\' && suite.startsWith(QStringLiteral("''"))) {
            continue;
        }
        sortie += c;
        if (mysql && c == u'\\')
            sortie += c;
    }
    return sortie;
}

// Marks the text as already written for the engine for the duration of one call.
class TAlreadyAdapted {
public:
    explicit TAlreadyAdapted(TZUBDAL& Moteur) : FMoteur(Moteur) { FMoteur.SetRequeteDejaAdaptee(true); }
    ~TAlreadyAdapted() { FMoteur.SetRequeteDejaAdaptee(false); }
    TAlreadyAdapted(const TAlreadyAdapted&) = delete;
    TAlreadyAdapted& operator=(const TAlreadyAdapted&) = delete;

private:
    TZUBDAL& FMoteur;
};

void Send(TZUBDAL& Moteur, const TZUBQueryInfos& Infos)
{
    TAlreadyAdapted adaptee(Moteur);
    if (QueryBuilderEngine::IsJet(Moteur) || Moteur.NomMoteur() == u"MySQL")
        Moteur.EnvoyerRequeteParametree(Infos);
    else if (QueryBuilderEngine::IsWebService(Moteur))
        Moteur.EnvoyerRequeteSansAdaptation(Infos.Requete);
    else
        Moteur.EnvoyerRequete(Infos.Requete);
}

} // namespace

TZUBQueryInfos TSQL::PrepareQuery(TZUBDAL& Moteur)
{
    TZUBQueryInfos infos;
    infos.Requete = PostProcess(Moteur, GenererSQL(Moteur, infos.Tables, infos.Parametres));
    return infos;
}

void TSQL::Executer(const QString& pDatabaseName)
{
    TZUBDataBase* base = OpenDatabase(pDatabaseName);
    if (!base)
        throw Exception(Format(QStringLiteral("La database %s n'existe pas !"), {pDatabaseName}));
    Send(*base->Moteur(), PrepareQuery(*base->Moteur()));
}
