#include "AppDelegate.h"

#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

std::shared_ptr<AppDelegate> AppDelegate::current() {
    return std::dynamic_pointer_cast<AppDelegate>(kit::ui::Application::shared().delegate());
}

void AppDelegate::exitApplication() {
    kit::ui::Application::shared().exit(0);
}
