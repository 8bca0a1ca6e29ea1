#pragma once

#include <QIcon>

// Drawn glyphs of the quality-control form's toolbar, so that the buttons
// look the same on every workstation whatever icon theme it has.
enum class IconeBarra { Localizar, Bloquear, Desbloquear, ConsultaEtiqueta, LimparFiltro };

QIcon iconeBarra(IconeBarra icone);
