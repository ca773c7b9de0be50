/*
 * Loads the demo layout into the world, then the navigation graph, gives each form in the loaded
 * trees its callbacks into the shell, and shows the start view last. A form hooks its widgets on
 * its first frame, and both the OK button and a submit in the name field end in Greet.
 */
#include "app/demo_form.hpp"

#include <filesystem>

#include "app/shell.hpp"
#include "engine/layout.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace app {

PASEO_REGISTER_COMPONENT(DemoForm);

namespace {

// Walks the whole subtree, so a form nested at any depth is wired. The callbacks hold the shell by
// reference, so it must outlive their use.
void WireDemoForms(engine::SceneObject& object, Shell& shell) {
  for (auto* form : object.GetComponents<DemoForm>()) {
    form->send_event = [&shell](std::string_view event) { shell.navigator().SendEvent(event); };
    form->show_alert = [&shell](const std::string& title, const std::string& text) {
      shell.phone().alerts.Show(title, text);
    };
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) WireDemoForms(object.child(i), shell);
}

}  // namespace

void DemoForm::OnFirstFrame() {
  // The widgets may outlive this component, so their handlers hold it weakly.
  engine::Ref<DemoForm> self(this);
  if (okButton)
    okButton->AddListener([self] {
      if (self) self->Greet();
    });
  if (backButton)
    backButton->AddListener([self] {
      if (self && self->send_event) self->send_event("Back");
    });
  if (nameField)
    nameField->AddSubmitListener([self](const std::string&) {
      if (self) self->Greet();
    });
}

void DemoForm::Greet() {
  std::string name = nameField ? nameField->text() : "";
  // With no show_alert set, an empty name falls through and is greeted with the prefix alone.
  if (name.empty() && show_alert) {
    show_alert(emptyTitle, emptyMessage);
    return;
  }
  if (greeting) greeting->text = greetingPrefix + name;
  world().Log("DemoForm: greeted " + name);
  if (!event.empty() && send_event) send_event(event);
}

std::string LoadDemoScreens(Shell& shell, const std::string& assets_dir) {
  std::filesystem::path assets(assets_dir);
  engine::LoadResult layout =
      engine::LoadLayoutFile(shell.world(), (assets / "test/demo.layout.json").string());
  if (!layout.ok()) return layout.error;
  engine::Status graph =
      shell.navigator().LoadGraphFile((assets / "test/demo.graph.json").string());
  if (!graph.ok()) return graph.error;
  for (auto& root : layout.objects)
    if (root) WireDemoForms(*root, shell);
  shell.navigator().ShowStart();
  return "";
}

}  // namespace app
