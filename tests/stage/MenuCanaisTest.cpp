/*
 * Tests how the editor lets the user choose the input channels. The menu items 1 to 4 stand for
 * the values 0 to 3 of the parameter "entrada_canais", and aplicarCanaisEntrada writes the choice
 * as one gesture the host can record. The remaining tests cover the tick in the menu and answers
 * that arrive after the editor is gone. Those read the parameter from the processor, which
 * outlives the editor.
 */
#include "stage/AjudaPalco.h"

namespace
{
    /** Records what the host would see of one parameter. */
    struct Registro : juce::AudioProcessorParameter::Listener
    {
        // One list for both kinds of event, so the order of gesture and value can be checked.
        juce::StringArray eventos;

        // The listener receives the normalised value from 0 to 1, kept here with three decimals.
        void parameterValueChanged (int, float valor) override { eventos.add ("valor " + juce::String (valor, 3)); }
        void parameterGestureChanged (int, bool inicio) override { eventos.add (inicio ? "inicio" : "fim"); }
    };
}

TEST (MenuCanais, EscolhaEUmGestoUnico)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    auto* parametro = p->parametros.getParameter ("entrada_canais");
    ASSERT_NE (parametro, nullptr);

    Registro registro;
    parametro->addListener (&registro);

    // Item n sets the value n - 1, which is (n - 1) / 3 when normalised: item 3 gives 2 and is
    // reported as 0.667.
    struct Caso { int item; float normalizado; };
    // Item 1 is the one already ticked: still a gesture with the same value.
    for (const auto c : { Caso { 1, 0.0f }, Caso { 3, 2.0f / 3.0f }, Caso { 4, 1.0f }, Caso { 2, 1.0f / 3.0f } })
    {
        SCOPED_TRACE (c.item);
        registro.eventos.clear();
        editor.aplicarCanaisEntrada (c.item);

        // Stops here on a wrong count, because the next lines index the list. More than three
        // events would mean the host sees several steps for one choice.
        ASSERT_EQ (registro.eventos.size(), 3) << registro.eventos.joinIntoString (", ");
        EXPECT_EQ (registro.eventos[0], "inicio");
        EXPECT_EQ (registro.eventos[1], "valor " + juce::String (c.normalizado, 3));
        EXPECT_EQ (registro.eventos[2], "fim");
        // The raw value is the one in real units, 0 to 3, not the normalised one.
        EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), c.item - 1);
    }

    // Zero is what a dismissed menu returns. Not even an empty gesture may reach the host.
    for (const int descartado : { 0, -1 })
    {
        registro.eventos.clear();
        editor.aplicarCanaisEntrada (descartado);
        EXPECT_TRUE (registro.eventos.isEmpty());
    }

    // The recorder is destroyed before the processor, so the parameter must let go of it first.
    parametro->removeListener (&registro);
}

TEST (MenuCanais, MenuMostraOsQuatroModosComOAtualMarcado)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    // Each line: "id text" and a "*" for the ticked item; the header has id 0.
    const juce::StringArray itens {
        "0 Canais da entrada",
        juce::String::fromUTF8 ("1 Mono · entradas 1 + 2 (o baixo pode estar em qualquer uma)"),
        juce::String::fromUTF8 ("2 Mono · só a entrada 1"),
        juce::String::fromUTF8 ("3 Mono · só a entrada 2"),
        juce::String::fromUTF8 ("4 Estéreo · entradas 1 e 2"),
    };

    for (int valor = 0; valor < 4; ++valor)
    {
        SCOPED_TRACE (valor);
        // No tick follows, so the menu has to read the parameter itself and not the text of the
        // button.
        ajuda::definir (*p, "entrada_canais", (float) valor);

        const auto menu = editor.menuCanais();
        juce::StringArray vistos;
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        {
            const auto& item = i.getItem();
            // Only the header has the id 0, so it can never be taken for a choice.
            EXPECT_EQ (item.isSectionHeader, item.itemID == 0);
            EXPECT_TRUE (item.isEnabled);
            vistos.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
        }

        auto esperados = itens;
        // Row 0 is the header, so the value v is ticked in row v + 1.
        esperados.set (valor + 1, esperados[valor + 1] + " *");
        // Comparing the joined text also catches missing or extra rows.
        EXPECT_EQ (vistos.joinIntoString (" | "), esperados.joinIntoString (" | "));
    }
}

TEST (MenuCanais, ResultadoDepoisDoEditorIrNaoFazNada)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    auto p = palco::processadorPlugin();
    auto editor = std::make_unique<CorvanaEditor> (*p);

    // Dismissed: nothing changes.
    editor->mostrarMenuCanais();
    AmbienteTeste::bombearMensagens (50);
    // True only if the menu was open, so the test cannot pass without one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    AmbienteTeste::bombearMensagens (50);
    EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), 0);

    // Open when the editor goes: the menu closes by itself (its target is gone)
    // and its result finds no editor.
    editor->mostrarMenuCanais();
    AmbienteTeste::bombearMensagens (50);
    editor.reset();
    // A no-op if the menu closed with the editor, so its result is not checked.
    juce::PopupMenu::dismissAllActiveMenus();
    AmbienteTeste::bombearMensagens (100);
    EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), 0);
}

TEST (MenuCanais, EscolhaQueChegaDepoisDoEditorIrNaoFazNada)
{
    auto p = palco::processadorPlugin();
    auto editor = std::make_unique<CorvanaEditor> (*p);

    auto resposta = editor->respostaMenuCanais();
    // With the editor alive the answer works: item 2 sets the value 1. Without this the check at
    // the end would prove little.
    resposta (2);
    EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), 1);

    // Taken while the editor lives and called after it is gone, as a slow menu would do. This
    // needs no display.
    auto tardia = editor->respostaMenuCanais();
    editor.reset();
    tardia (4);
    // Item 4 would have set 3. The value stays at 1.
    EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), 1);
}
