/*
 * Runs a text as written on the MySQL session behind a database and reads integers from the
 * result's current row. The caller must test for a null result before reading from it.
 */
#include "U_LectureDirecteMySQL.h"

#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

std::unique_ptr<TResultatMySQL> LectureDirecteMySQL::Lire(TZUBDataBase& Base, const QString& Requete)
{
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    if (!moteur)
        return nullptr;
    // As a dataset's opening does: the database is connected before its session is asked.
    Base.SetConnected(true);
    return moteur->MySQLDataBase()->Interroger(Requete);
}

qint64 LectureDirecteMySQL::Entier(const TResultatMySQL& Resultat, int Colonne)
{
    if (Resultat.EstNull(Colonne))
        return 0;
    // A failed conversion also yields 0, so only ok tells a real "0" from a text such as "12.5".
    bool ok = false;
    const QString texte = Resultat.Texte(Colonne);
    const qint64 valeur = texte.toLongLong(&ok);
    if (!ok)
        throw TZUBDALException(QStringLiteral("Valeur entière attendue : \"%1\"").arg(texte));
    return valeur;
}
