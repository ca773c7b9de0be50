#pragma once
// The password change screen: the mail and the new password twice. The backend mails a link
// that confirms the change.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"

namespace screens {

class RecoverPasswordController : public engine::Component {
 public:
  engine::Ref<engine::InputField> mailIF;
  engine::Ref<engine::InputField> pass1IF;
  engine::Ref<engine::InputField> pass2IF;
  engine::Ref<engine::Button> btn;

  PASEO_COMPONENT(RecoverPasswordController, PASEO_FIELD(mailIF), PASEO_FIELD(pass1IF),
                  PASEO_FIELD(pass2IF), PASEO_FIELD(btn))

 protected:
  void OnFirstFrame() override;

 private:
  void Send();
};

}  // namespace screens
